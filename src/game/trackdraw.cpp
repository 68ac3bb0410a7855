// The own boat's recorded track on the tactical chart, with the campaign
// leg's lane stub or its home marker.
#include <array>

#include "game/chart.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/bases.h"
#include "sim/theaters.h"

namespace game {

namespace {

constexpr platform::Color kTrackLine{120, 160, 185, 90};
constexpr platform::Color kLaneStub{180, 80, 80, 80};
constexpr platform::Color kLaneLabel{200, 110, 110, 170};
// A lane point further than this from its staging base gets a stub of kStubM.
constexpr double kLaneReachM = 12000, kStubM = 9000;
constexpr double kHomeMarkPx = 3.5;

const sim::Base* baseNamed(std::string_view name) {
  int i = name.empty() ? -1 : sim::baseIndex(name);
  return i < 0 ? nullptr : &sim::BaseTable()[i];
}

// A chart line between two map points, unless it would cross the seam.
void chartLine(platform::Image& dst, const cam& c, sim::Vec2 a, sim::Vec2 b, platform::Color col) {
  if (lonJump(c.x, a.X, b.X)) return;
  dst.line(c.px(a.X), c.py(a.Y), c.px(b.X), c.py(b.Y), 1, col, true);
}

}  // namespace

int trackStep(double spanMetres) {
  if (spanMetres > 400'000) return 16;
  return spanMetres > 80'000 ? 4 : 1;
}

void drawTrack(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
               LabelBoard& labels) {
  if (c.z <= 0) return;
  const auto& track = w.Track;
  const std::size_t k = trackStep(c.vw / c.z), n = track.size();
  for (std::size_t i = k; i < n; i += k) chartLine(dst, c, track[i - k], track[i], kTrackLine);
  if (k > 1 && n > 1) {
    std::size_t last = k * ((n - 1) / k);
    if (last < n - 1) chartLine(dst, c, track[last], track[n - 1], kTrackLine);
  }
  const sim::Leg leg = w.ActiveLeg();
  if (const sim::Base* staging = baseNamed(leg.Staging); leg.Quota > 0 && staging) {
    sim::Vec2 lane{leg.LaneLon, leg.LaneLat};
    if (sim::Dist(staging->Pos, lane) > kLaneReachM) {
      double a = sim::Aim(staging->Pos, lane);
      lane = sim::Shift(staging->Pos, kStubM * std::cos(a), kStubM * std::sin(a));
    }
    chartLine(dst, c, staging->Pos, lane, kLaneStub);
    labels.place(dst, text, "CONVOY LANE", kLaneLabel, c.px(lane.X) + 4, c.py(lane.Y) - 12, 0.72);
  }
  if (const sim::Base* home = baseNamed(leg.Home); leg.Quota == 0 && home) {
    double x = c.px(home->Pos.X), y = c.py(home->Pos.Y), r = kHomeMarkPx;
    const std::array<double, 10> diamond{x, y - r, x + r, y, x, y + r, x - r, y, x, y - r};
    for (int i = 0; i < 4; ++i)
      dst.line(diamond[2 * i], diamond[2 * i + 1], diamond[2 * i + 2], diamond[2 * i + 3], 1,
               palette::amber, true);
  }
}

}  // namespace game
