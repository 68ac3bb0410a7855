// Painting the chart: the cached backdrop of sea, grid or graticule and land,
// every entity by layer, and the track, rose, scale bar and bezel on top.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/chart.h"
#include "game/format.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/network.h"
#include "sim/terrain.h"

namespace game {

namespace {

// Chart colours.
constexpr platform::Color kGridLine{40, 90, 120, 40};
constexpr platform::Color kGraticuleLine{70, 130, 160, 80};
constexpr platform::Color kGraticuleLabel{150, 190, 205, 180};
constexpr platform::Color kLandFill{86, 82, 56, 255};
constexpr platform::Color kCoastline{206, 196, 150, 235};

// Land is fetched for the visible window plus this margin, metres.
constexpr double kLandMargin = 4000;
// Beyond this window width the coarse rings serve and the coast goes unstroked.
constexpr double kCoarseWindow = 80000;
// Readouts on the right of the chart keep this much clear of labels, pixels.
constexpr double kRightKeepOut = 220;

// Screen position of a map point.
std::pair<double, double> project(const cam& c, sim::Vec2 p) {
  return {c.px(p.X), c.py(p.Y)};
}

// Range lines every spacing metres east and north of the camera centre, so
// the grid travels with the own boat.
void drawGrid(platform::Image& dst, const cam& c, double hw, double hh) {
  double spacing = gridSpacing(hw);
  sim::Vec2 centre{c.x, c.y};
  for (double k = std::floor(-hw / spacing); k * spacing <= hw; ++k) {
    auto [x1, y1] = project(c, sim::Shift(centre, k * spacing, -hh));
    auto [x2, y2] = project(c, sim::Shift(centre, k * spacing, hh));
    dst.line(x1, y1, x2, y2, 1, kGridLine, false);
  }
  for (double k = std::floor(-hh / spacing); k * spacing <= hh; ++k) {
    auto [x1, y1] = project(c, sim::Shift(centre, -hw, k * spacing));
    auto [x2, y2] = project(c, sim::Shift(centre, hw, k * spacing));
    dst.line(x1, y1, x2, y2, 1, kGridLine, false);
  }
}

// Meridians and parallels with their labels, placed lower in the route view.
void drawGraticule(platform::Image& dst, const cam& c, double hw, double hh, const Text& text,
                   bool routeView) {
  double spacing = graticuleSpacing(hw);
  double halfLon = std::min(hw / sim::MetresPerDegLon(c.y), 180.0);
  for (double k = std::ceil((c.x - halfLon) / spacing); k * spacing <= c.x + halfLon; ++k) {
    double x = c.px(k * spacing);
    if (x < c.vx0 - 1 || x > c.vx0 + c.vw + 1) continue;
    dst.line(x, c.vy0, x, c.vy0 + c.vh, 1, kGraticuleLine, false);
    std::string label = fmtDegLon(sim::WrapLon(k * spacing));
    if (x + 2 + text.width(label, 0.7) <= c.vx0 + c.vw - kRightKeepOut)
      text.top(dst, label, kGraticuleLabel, x + 2, c.vy0 + (routeView ? 96 : 40), 0.7);
  }
  double halfLat = hh / sim::kMetresPerDegLat;
  double top = std::min(c.y + halfLat, 80.0);
  for (double k = std::ceil(std::max(c.y - halfLat, -80.0) / spacing); k * spacing <= top; ++k) {
    double y = c.py(k * spacing);
    if (y < c.vy0 - 1 || y > c.vy0 + c.vh + 1) continue;
    dst.line(c.vx0, y, c.vx0 + c.vw, y, 1, kGraticuleLine, false);
    if (y + 2 >= c.vy0 + (routeView ? 96 : 92) && y + 2 <= c.vy0 + c.vh - 40)
      text.top(dst, fmtDegLat(k * spacing), kGraticuleLabel, c.vx0 + 4, y + 2, 0.7);
  }
}

void drawScaleBar(platform::Image& dst, const cam& c, const Text& text) {
  double width = c.vw / c.z;
  if (!(width > 0)) return;
  double length = scaleBarLength(width);
  double right = c.vx0 + c.vw, y = c.vy0 + c.vh - 18;
  double x1 = right - 16 - c.z * length, x2 = right - 16;
  dst.line(x1, y, x2, y, 2, palette::white, true);
  dst.line(x1, y - 3, x1, y + 3, 2, palette::white, true);
  dst.line(x2, y - 3, x2, y + 3, 2, palette::white, true);
  std::string label = scaleBarLabel(length);
  double lx = x1 < right - kRightKeepOut ? right - 8 - text.width(label, 0.75) : x1;
  text.top(dst, label, palette::white, lx, c.vy0 + c.vh - 34, 0.75);
}

// The chart's labels keep inside the view's bezel, clear of the keel alarm's frame.
platform::Box labelBounds(const cam& c) {
  constexpr double kBezelInset = 8;
  return {c.vx0 + kBezelInset, c.vy0 + kBezelInset, c.vx0 + c.vw - kBezelInset,
          c.vy0 + c.vh - kBezelInset};
}

}  // namespace

platform::Color tacticalSea(double ownDepth) {
  double s = 40 * std::max(0.0, 1 - ownDepth / 500) + 24;
  return {static_cast<std::uint8_t>(0.25 * s), static_cast<std::uint8_t>(0.5 * s),
          static_cast<std::uint8_t>(14 + s), 255};
}

double gridSpacing(double halfWidth) {
  if (halfWidth >= kDotSpan) return 0;
  return halfWidth > 8000 ? 2000 : 500;
}

double graticuleSpacing(double halfWidth) {
  if (halfWidth > 5'000'000) return 30;
  if (halfWidth > 1'500'000) return 10;
  if (halfWidth > 400'000) return 5;
  if (halfWidth > 80'000) return 1;
  return 0.5;
}

double scaleBarLength(double chartWidth) {
  double fifth = chartWidth / 5;
  double p = std::pow(10, std::floor(std::log10(fifth)));
  double length = p;
  for (double m : {1, 2, 5, 10}) {
    if (m * p <= 1.5 * fifth) length = m * p;
  }
  return length;
}

std::string scaleBarLabel(double length) {
  return length >= 1000 ? format("%.0f KM", length / 1000) : format("%.0f M", length);
}

std::string fmtDegLon(double lon) {
  return format(lon < 0 ? "%.2f°W" : "%.2f°E", std::abs(lon));
}

std::string fmtDegLat(double lat) {
  return format(lat < 0 ? "%.2f°S" : "%.2f°N", std::abs(lat));
}

game::cam Chart::draw(platform::Image& dst, const sim::World& w, const chartLook& look) {
  const game::cam c = camera(w, look);
  if (look.mission) cam = c;
  backdropKey key{c, tacticalSea(w.Player ? w.Player->Depth : 0),
                  look.mission && look.view == kViewRoute, w.Terrain, look.stillMarksVersion};
  const bool sameScale = backdrop && backdrop->scale() == dst.scale();
  if (!sameScale || !backdropFor.matches(key)) {
    if (!sameScale) backdrop.emplace(dst.blankLike(kScreenW, kScreenH));
    backdrop->fill(key.sea);
    drawBackdrop(*backdrop, w, c, look.text, key.route);
    if (look.stillMarks) look.stillMarks(*backdrop, c);
    backdropFor = key;
  }
  dst.copyImage(*backdrop);  // opaque: sea under everything
  labels = LabelBoard(labelBounds(c));
  if (look.holdClear) look.holdClear(labels);
  drawEntities({dst, w, c, look.text, look.tick, labels});
  return c;
}

void drawChartOverlays(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
                       int view, LabelBoard& labels) {
  drawTrack(dst, w, c, text, labels);
  if (view == kViewTactical && 0.5 * c.vw / c.z < kDotSpan) drawOwnRose(dst, w, c, text, labels);
  drawScaleBar(dst, c, text);
  viewBezel(dst, palette::cyan.r, palette::cyan.g, palette::cyan.b, palette::cyan.a);
}

bool backdropKey::matches(const backdropKey& o) const {
  constexpr double kStillPx = 0.05;
  const game::cam& a = cam;
  const game::cam& b = o.cam;
  bool sameFrame = a.z == b.z && a.vx0 == b.vx0 && a.vw == b.vw && a.vy0 == b.vy0 && a.vh == b.vh &&
                   a.shakeX == b.shakeX && a.shakeY == b.shakeY;
  double dx = sim::WrapLon(a.x - b.x) * sim::MetresPerDegLon(a.y) * a.z;
  double dy = (a.y - b.y) * sim::kMetresPerDegLat * a.z;
  return sameFrame && sea == o.sea && route == o.route && terrain == o.terrain &&
         stillMarks == o.stillMarks && std::abs(dx) < kStillPx && std::abs(dy) < kStillPx;
}

// Everything of the chart that only the camera moves: grid or graticule over
// the sea, then the land.
void Chart::drawBackdrop(platform::Image& dst, const sim::World& w, const game::cam& c,
                         const Text& text, bool routeView) {
  double hw = 0.5 * c.vw / c.z, hh = 0.5 * c.vh / c.z;
  if (gridSpacing(hw) > 0)
    drawGrid(dst, c, hw, hh);
  else
    drawGraticule(dst, c, hw, hh, text, routeView);
  drawLand(dst, w, c);
}

void Chart::drawLand(platform::Image& dst, const sim::World& w, const game::cam& c) {
  if (!w.Terrain) return;
  double halfLat = (0.5 * c.vh / c.z + kLandMargin) / sim::kMetresPerDegLat;
  double lat0 = std::clamp(c.y - halfLat, -sim::kLatLimit, sim::kLatLimit);
  double lat1 = std::clamp(c.y + halfLat, -sim::kLatLimit, sim::kLatLimit);
  double f = kLandMargin + 0.5 * c.vw / c.z;
  double halfLon = f / sim::MetresPerDegLon(c.y);
  double lon0 = -180, lon1 = 180;
  if (halfLon < 180) lon0 = sim::WrapLon(c.x - halfLon), lon1 = sim::WrapLon(c.x + halfLon);
  bool coarse = 2 * f > kCoarseWindow;
  auto rings = sim::RingsIn(w.Terrain, lon0, lat0, lon1, lat1, coarse);
  // Everything within the image, with room for the coast stroke.
  const screenBox box{-2, -2, dst.width() + 2.0, dst.height() + 2.0};
  landPolys.clear();
  std::size_t coastEdges = 0;
  for (const sim::Ring* ring : rings) {
    if (ring->size() <= 2) continue;
    projectRing(*ring, c, box, landPolys);
    if (!coarse) strokeCoast(*ring, c, box, coastPath, coastEdges);
  }
  // One fill for all land, every outline wound the same way, so the pieces
  // the data cuts apart at the date line join without a seam and holes in the
  // data stay land, as when each ring was filled on its own.
  windOneWay(landPolys);
  dst.fillContours(landPolys.xy, landPolys.ends, kLandFill, true);
  coastPath.contours.resize(coastEdges);
  if (coastEdges > 0) dst.fillPath(coastPath, kCoastline, true);
}

// Every entity the own side may see, lowest layer first.
void Chart::drawEntities(const chartFrame& f) {
  sortByLayer(f.w);
  const bool dots = f.c.vw / f.c.z > kDotSpan;
  for (const sim::Entity* e : drawEnts) {
    if (!e->Alive) continue;
    auto it = f.w.Contacts.find(e->ID);
    const sim::Contact* ct = it == f.w.Contacts.end() ? nullptr : &it->second;
    if (sim::IsHull(e->Kind) && !sim::Visible(f.w, ct)) {
      if (sim::Blind(f.w, ct)) drawBlindContact(f, *ct);
      continue;
    }
    if (e->Kind == sim::Kind::Drone && !sim::Visible(f.w, ct)) continue;
    if (dots && e->Kind != sim::Kind::Inbound) {
      if (e->Kind == sim::Kind::Overwatch)
        drawOverwatchNode(f, *e);
      else
        drawWorldDot(f, *e);
      continue;
    }
    drawSymbol(f, *e);
    if (!sim::IsHull(e->Kind)) continue;
    plotHullLabel(f, *e, ct);
    if (sim::NetSourced(f.w, ct)) {
      f.dst.strokeCircle(f.c.px(e->Pos.X), f.c.py(e->Pos.Y), 0.5 * e->Len * f.c.z + 6, 1,
                         palette::cyan);
    }
  }
}

// A stable counting sort of the entities by layer into the reused list.
void Chart::sortByLayer(const sim::World& w) {
  std::array<std::size_t, kChartLayers + 1> start{};
  for (const sim::Entity* e : w.Entities) ++start[chartLayer(e->Kind) + 1];
  for (int l = 0; l < kChartLayers; ++l) start[l + 1] += start[l];
  drawEnts.resize(w.Entities.size());
  for (const sim::Entity* e : w.Entities) drawEnts[start[chartLayer(e->Kind)]++] = e;
}

}  // namespace game
