// The chart's camera, with the screen shake's randomness, and the mouse on
// the tactical chart: designating a contact, a base for the tactical nuclear
// missile, or the ballistic missile's aim point.
#include "game/chart.h"

#include "game/screens.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/screens.h"
#include "sim/bases.h"

namespace game {

namespace {

// Pixels, not metres: the click handler divides this by the camera's zoom, so the ground radius of
// a pick shrinks as the chart zooms in.
constexpr double kPickPx = 22;        // a click picks within this many pixels
constexpr double kMinBasePick = 800;  // a base is picked within at least this, metres
constexpr int kTacNukeSlot = 4;
constexpr int kSLBMSlot = 5;

bool inChartViewport(double x, double y) {
  return x >= kChartX && x <= kChartX + kChartW && y >= kChartY && y <= kChartY + kChartH;
}

// The route planner's framing, when the route view shows it.
const chartWindow* shownRouteFrame(int view, const std::optional<chartWindow>& routeFrame) {
  return view == kViewRoute && routeFrame ? &*routeFrame : nullptr;
}

}  // namespace

sim::Vec2 chartCursor(double x, double y, const cam& c) {
  // Inverts cam::px and cam::py: takes off the shake and the viewport centre, divides by pixels
  // per metre, and flips y because screen rows grow downward; a click at the viewport's centre
  // with no shake gives the camera's centre.
  double east = (x - c.shakeX - (c.vx0 + c.vw / 2)) / c.z;
  double north = -(y - c.shakeY - (c.vy0 + c.vh / 2)) / c.z;
  return sim::Shift({c.x, c.y}, east, north);
}

double Chart::fastrand() {
  // Xorshift step, which never turns a nonzero state into zero; the top 53 bits scaled by 2^-53
  // give a value in [0, 1).
  fastrandState ^= fastrandState << 13;
  fastrandState ^= fastrandState >> 7;
  fastrandState ^= fastrandState << 17;
  return static_cast<double>(fastrandState >> 11) * 0x1p-53;
}

double Chart::missionSpan(int view, const std::optional<chartWindow>& routeFrame) const {
  const chartWindow* framed = shownRouteFrame(view, routeFrame);
  double span = framed ? framed->span : viewSpan;
  // A chartWindow's span defaults to 0, so an unset frame gives 3400 m, which makes z = 784 /
  // 3400, about 0.23 px per metre.
  return span < kMinSpan ? kDefaultSpan : span;
}

game::cam Chart::camera(const sim::World& w, const chartLook& look) const {
  sim::Vec2 centre = w.Player ? w.Player->Pos : sim::Vec2{};
  if (!look.mission)
    return {centre.X, centre.Y, kAttractZoom, kTitleChartX, kScreenW - kTitleChartX, 0, kScreenH,
            0,        0};
  if (const chartWindow* framed = shownRouteFrame(look.view, look.routeFrame)) {
    centre = framed->centre;
  }
  const double span = missionSpan(look.view, look.routeFrame);
  return {centre.X, centre.Y, kChartW / span, kChartX, kChartW, kChartY, kChartH, shakeX, shakeY};
}

void Chart::shakeBy(double amplitude) {
  // Zeroed first, so a shake that has died away leaves no offset from the last update.
  shakeX = shakeY = 0;
  if (amplitude <= 0) return;
  shakeX = (fastrand() - 0.5) * amplitude;
  shakeY = (fastrand() - 0.5) * amplitude;
}

std::optional<sim::Vec2> Chart::pick(double x, double y) const {
  // z stays 0 until the first mission frame sets cam, and chartCursor divides by it.
  if (cam.z <= 0 || !inChartViewport(x, y)) return std::nullopt;
  return chartCursor(x, y, cam);
}

void Chart::designateClick(sim::World& w, const platform::InputState& in) const {
  if (!w.Player || !in.mouseLeftJustPressed) return;
  std::optional<sim::Vec2> p = pick(std::trunc(in.mouseX), std::trunc(in.mouseY));
  if (!p) return;
  // 22 px at 0.23 px per metre is about 95 m of ground.
  double radius = kPickPx / cam.z;
  // The ballistic slot only aims at a base or point and never designates a contact.
  if (w.SelWeapon == kSLBMSlot) {
    aimSLBM(w, p->X, p->Y, radius);
    return;
  }
  if (int id = w.DesignateNear(p->X, p->Y, radius); id >= 0) {
    w.SelTarget = id;
    // A contact and a base aim exclude each other, so each choice clears the other.
    w.BaseAim = -1;
    return;
  }
  if (w.SelWeapon != kTacNukeSlot) return;
  // At least 800 m, so a base stays easy to hit when the chart is zoomed far in.
  if (int base = sim::BaseAt(w, p->X, p->Y, std::max(radius, kMinBasePick)); base >= 0) {
    w.BaseAim = base;
    w.SelTarget = -1;
  }
}

void aimSLBM(sim::World& w, double lon, double lat, double radius) {
  if (int base = sim::BaseAt(w, lon, lat, radius); base >= 0) {
    const sim::Base& b = sim::BaseTable()[base];
    w.PlayerAimICBM(b.Name, b.Pos.X, b.Pos.Y);
    w.SelTarget = -1;
    return;
  }
  // With no base in reach, the aim goes to the clicked point under an empty name.
  w.PlayerAimICBM("", lon, lat);
}

}  // namespace game
