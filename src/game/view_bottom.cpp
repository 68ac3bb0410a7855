// The bottom scan: a perspective look-down on the sea floor ahead of the own
// boat as a shaded relief mesh, tinted by keel clearance, with the shoal
// warning and a down-track sounder of own depth over the floor.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/draw.h"
#include "game/instruments.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/seafloor.h"

namespace game {

namespace {

// The scan grid: ranges ahead, logarithmic from 30 m to 1.5 km, and offsets
// to either side out to 620 m.
constexpr int kRanges = 22, kOffsets = 35;
constexpr double kNearM = 30, kRangeRatio = 50, kHalfWidthM = 620;
constexpr double kOffsetStep = 2 * kHalfWidthM / (kOffsets - 1);
// The relief image and its look-down projection.
constexpr int kReliefW = 566, kReliefH = 644;
constexpr double kReliefX = 252, kReliefY = 106;
constexpr double kHalfFovRad = 0.55, kHorizonY = 77.28, kDownFovRad = 1.5;
// The sounder keeps 250 samples of own depth, floor depth and altitude, and
// draws them in its strip beside the relief.
constexpr std::size_t kTrackValues = 750;
constexpr double kStripX = 830, kStripY = 106, kStripW = 196, kStripH = 644;
constexpr double kShoalM = 30, kDangerM = 12;

constexpr std::array<RampStop, 5> kBathRamp{{{0.00, 66, 158, 96},
                                             {0.22, 40, 150, 150},
                                             {0.45, 30, 104, 158},
                                             {0.70, 24, 66, 130},
                                             {1.00, 16, 38, 84}}};
constexpr platform::Color kFill{1, 5, 10, 255};
constexpr platform::Color kEdge{60, 120, 150, 150};
constexpr platform::Color kAlarmOn{255, 40, 40, 230}, kAlarmOff{150, 30, 26, 255};
constexpr platform::Color kLand{46, 40, 30, 255};
constexpr platform::Color kLookCaption{150, 200, 220, 150};
constexpr platform::Color kStripFill{2, 8, 14, 255}, kFloorFill{58, 44, 28, 255};
constexpr platform::Color kOwnTrace{90, 210, 240, 200}, kFloorTrace{220, 180, 110, 255};
constexpr platform::Color kRule{50, 90, 110, 60};

// A smoothed reading: set at once while it is still 0, else moved a fraction of the way.
void smooth(double& field, double value, double fraction) {
  field = field == 0 ? value : field + fraction * (value - field);
}

platform::Color mix(platform::Color a, platform::Color b, double f) {
  auto m = [f](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(p + (q - p) * f);
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), a.a};
}

platform::Color shadeRGBA(RGB c, double k) {
  k = std::clamp(k, 0.0, 1.6);
  auto s = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0, v * k)); };
  return {s(c.r), s(c.g), s(c.b), 255};
}

// A quad's colour over the shade of its depth: tinted by the keel's clearance
// over it, blinking where the boat would ground, and darkened where it is land.
platform::Color clearanceTint(platform::Color c, double depth, double clearance, bool alarmPhase) {
  if (clearance < 0)
    c = alarmPhase ? kAlarmOn : kAlarmOff;
  else if (clearance < kDangerM)
    c = mix(c, palette::red, 0.72);
  else if (clearance < kShoalM)
    c = mix(c, palette::amber, 0.55);
  if (depth <= 0.5) {
    c = mix(c, kLand, 0.7);
    c.a = static_cast<std::uint8_t>(c.a + (255 - c.a) * 0.7);
  }
  return c;
}

// The sounder strip's place for sample k of n and for a depth, down to the scale.
struct stripMap {
  std::size_t n = 0;
  double scale = 0;
  double x(std::size_t k) const { return kStripX + static_cast<double>(k) / (n - 1) * kStripW; }
  double y(double depth) const { return kStripY + std::clamp(depth / scale, 0.0, 1.0) * kStripH; }
};

// Where shoal water or shore lies ahead, a marker above the relief, named as it blinks.
void drawShoalMark(platform::Image& dst, const Text& text, const struct sim::BottomStatus& bs,
                   int tick) {
  if (!bs.ForwardShoal()) return;
  platform::Color c = bs.ForwardDanger() ? palette::red : palette::amber;
  double x = 535 + bs.AheadRel / 55 * kReliefW * 0.42;
  const std::array<double, 6> mark{x - 8, 206.48, x + 8, 206.48, x, 219.48};
  fillPoly(dst, mark, c, true);
  if (std::sin(tick / 60.0 * 10) > 0)
    text.top(dst, bs.LandAhead ? "SHORE" : "SHOAL", c, x - 16, 192.48, 0.85);
}

// Swatches of the depth ramp at its shallow end, middle and deep end.
void drawDepthLegend(platform::Image& dst, const Text& text) {
  constexpr std::array<std::string_view, 3> kWords{"SHALLOW", "MID", "DEEP"};
  for (int k = 0; k < 3; ++k) {
    double x = 262 + 78 * k;
    RGB c = sampleRamp(kBathRamp, 0.5 * k);
    dst.fillRect(x, 740, 10, 8, {c.r, c.g, c.b, 255});
    text.top(dst, kWords[k], palette::dim, x + 14, 738, 0.7);
  }
}

}  // namespace

platform::Color clearanceColour(double metres) {
  if (metres < kDangerM) return palette::red;
  return metres < kShoalM ? palette::amber : palette::green;
}

RGB bathRelief(double depth, double least, double span) {
  return sampleRamp(kBathRamp, std::clamp((depth - least) / std::max(span, 45.0), 0.0, 1.0));
}

void BottomView::reset() {
  botTrack.clear();
  botAltSm = botRangeSm = botFloorMin = 0;
}

void BottomView::advance(const sim::World& w, const FrameCtx& ctx) {
  if (!w.Player) return;
  const sim::Entity& own = *w.Player;
  const double floor = sim::floorAt(w, own.Pos);
  smooth(botAltSm, floor - own.Depth, 0.2);
  scanAhead(w, floor);
  paintRelief(own.Depth, ctx.tick);
  if (!ctx.frozen) recordSounding(own.Depth, floor);
  outlineFloor();
}

double BottomView::stripScale() const {
  return std::max(botRangeSm, 60.0);
}

// Samples the floor over the grid ahead and smooths the deepest and shallowest
// depths seen, the floor under the boat included.
void BottomView::scanAhead(const sim::World& w, double floor) {
  const sim::Entity& own = *w.Player;
  botRanges.resize(kRanges);
  botGrid.resize(kRanges * kOffsets);
  double deepest = floor, shallowest = floor;
  const double ch = std::cos(own.Heading), sh = std::sin(own.Heading);
  for (int i = 0; i < kRanges; ++i) {
    double r = botRanges[i] = kNearM * std::pow(kRangeRatio, i / (kRanges - 1.0));
    for (int j = 0; j < kOffsets; ++j) {
      double s = j * kOffsetStep - kHalfWidthM;
      double d = sim::floorAt(w, sim::Shift(own.Pos, s * sh + r * ch, r * sh - s * ch));
      botGrid[i * kOffsets + j] = d;
      deepest = std::max(deepest, d), shallowest = std::min(shallowest, d);
    }
  }
  smooth(botRangeSm, deepest, 0.08);
  smooth(botFloorMin, shallowest, 0.08);
}

// The grid as a mesh of lit quads seen from the boat, far to near, and the boat.
void BottomView::paintRelief(double ownDepth, int tick) {
  const double span = std::max(botRangeSm - botFloorMin, 45.0);
  auto at = [&](int i, int j) { return botGrid[i * kOffsets + j]; };
  auto project = [&](int i, int j) -> sim::Vec2 {
    double r = botRanges[i], s = j * kOffsetStep - kHalfWidthM;
    double x = kReliefW / 2.0 + std::atan2(s, r) / kHalfFovRad * (kReliefW / 2.0);
    double y = kHorizonY + (kReliefH - kHorizonY) *
                               std::atan2(at(i, j) - ownDepth, std::hypot(r, s)) / kDownFovRad;
    return {x, y};
  };
  if (!botRelief || botReliefW != kReliefW || botReliefH != kReliefH) {
    botRelief.emplace(kReliefW, kReliefH);
    botReliefW = kReliefW, botReliefH = kReliefH;
  }
  platform::Image& relief = *botRelief;
  relief.fill(kFill);
  const bool alarmPhase = std::sin(tick / 60.0 * 11) > 0;
  for (int i = kRanges - 2; i >= 0; --i) {
    double fade = std::clamp(1 - i / (kRanges - 1.0) * 0.8, 0.2, 1.0);
    for (int j = 0; j < kOffsets - 1; ++j) {
      double light = std::clamp((at(i, j + 1) - at(i, j)) / kOffsetStep * 0.95 + 0.9 -
                                    (at(i + 1, j) - at(i, j)) / 70 * 0.42,
                                0.42, 1.38);
      double m = (at(i, j) + at(i, j + 1) + at(i + 1, j + 1) + at(i + 1, j)) / 4;
      platform::Color c = shadeRGBA(bathRelief(m, botFloorMin, span), light * fade);
      c = clearanceTint(c, m, m - ownDepth, alarmPhase);
      sim::Vec2 p0 = project(i, j), p1 = project(i, j + 1), p2 = project(i + 1, j + 1),
                p3 = project(i + 1, j);
      const std::array<double, 8> quad{p0.X, p0.Y, p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y};
      fillPoly(relief, quad, c, false);  // no seams between neighbouring quads
    }
  }
  const std::array<double, 6> boat{283, 566.6, 275, 588.6, 291, 588.6};
  fillPoly(relief, boat, palette::green, true);
}

void BottomView::recordSounding(double depth, double floor) {
  botTrack.reserve(kTrackValues + 3);  // once: the history then never reallocates
  botTrack.insert(botTrack.end(), {depth, floor, floor - depth});
  if (botTrack.size() > kTrackValues)
    botTrack.erase(botTrack.begin(), botTrack.end() - kTrackValues);
}

// The floor under the recorded samples as a polygon closed along the strip's foot.
void BottomView::outlineFloor() {
  const std::size_t n = botTrack.size() / 3;
  if (n < 2) return;
  const stripMap map{n, stripScale()};
  botPoly.clear();
  botPoly.reserve(2 * (kTrackValues / 3) + 4);  // the whole history's outline, once
  for (std::size_t k = 0; k < n; ++k)
    botPoly.insert(botPoly.end(), {map.x(k), map.y(sampledFloor(k))});
  botPoly.insert(botPoly.end(), {kStripX + kStripW, kStripY + kStripH, kStripX, kStripY + kStripH});
}

void BottomView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  const sim::Entity& own = *w.Player;
  const double depth = own.Depth;
  const double floor = sim::floorAt(w, own.Pos);
  text.top(dst, "BOTTOM SCAN · BATHYMETRIC LOOK-DOWN", palette::cyan, 262, 80, 1.2);
  text.top(dst, captionf("ALT %dm", static_cast<int>(botAltSm)), clearanceColour(floor - depth),
           940, 80, 1.3);
  if (botRelief) dst.drawImage(*botRelief, {1, 1, kReliefX, kReliefY}, platform::Filter::Nearest);
  dst.strokeRect(kReliefX, kReliefY, kReliefW, kReliefH, 1, kEdge);
  text.top(dst, "▲ LOOK AHEAD / DOWN", kLookCaption, kReliefX + 6, kReliefY + 4, 0.72);
  drawShoalMark(dst, text, sim::BottomStatus(w), ctx.tick);
  text.top(dst, "DOWN-TRACK", palette::cyan, 830, 84, 0.95);
  drawDownTrack(dst, text);
  drawDepthLegend(dst, text);
  viewFooter(
      text, dst,
      captionf("OWN %dm   FLOOR %dm   ALT %dm   HDG %03d", depthReadout(depth), depthReadout(floor),
               static_cast<int>(botAltSm), static_cast<int>(sim::compassDeg(own.Heading))),
      palette::cyan, 0.92);
}

void BottomView::drawDownTrack(platform::Image& dst, const Text& text) const {
  dst.fillRect(kStripX, kStripY, kStripW, kStripH, kStripFill);
  dst.strokeRect(kStripX, kStripY, kStripW, kStripH, 1, kEdge);
  const std::size_t n = botTrack.size() / 3;
  if (n < 2) {
    text.top(dst, "SOUNDING…", palette::dim, kStripX + kStripW / 2 - 28, kStripY + kStripH / 2 - 6,
             0.9);
    return;
  }
  const double scale = stripScale();
  const stripMap map{n, scale};
  auto own = [&](std::size_t k) { return botTrack[3 * k]; };
  auto alt = [&](std::size_t k) { return botTrack[3 * k + 2]; };
  fillPoly(dst, botPoly, kFloorFill, true);
  for (std::size_t k = 1; k < n; ++k)
    dst.line(map.x(k - 1), map.y(own(k - 1)), map.x(k), map.y(own(k)), 1.3, kOwnTrace, true);
  text.top(dst, "OWN", palette::cyan, kStripX + 2, map.y(own(0)) - 11, 0.7);
  for (std::size_t k = 1; k < n; ++k) {
    platform::Color c = alt(k) < kShoalM ? clearanceColour(alt(k)) : kFloorTrace;
    dst.line(map.x(k - 1), map.y(sampledFloor(k - 1)), map.x(k), map.y(sampledFloor(k)), 1.6, c,
             true);
  }
  for (double d = 0; d <= scale; d += 200) {
    double ry = map.y(d);
    dst.line(kStripX, ry, kStripX + kStripW, ry, 1, kRule, true);
    text.top(dst, captionf("%d", static_cast<int>(d)), palette::dim, kStripX + kStripW - 26,
             ry - 11, 0.68);
  }
  text.top(dst, "FLOOR DEPTH → TIME", palette::dim, kStripX + 4, kStripY + kStripH - 11, 0.66);
}

double BottomView::sampledFloor(std::size_t sample) const {
  return botTrack[3 * sample + 1];
}

}  // namespace game
