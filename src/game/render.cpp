#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "game/chart.h"
#include "game/draw.h"
#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/logcard.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/network.h"
#include "sim/terrain.h"

namespace game {

namespace {

// The tactical chart with the mission camera: view 0 (and any unknown view)
// and the route view.
bool showsChart(int view) {
  return view == kViewTactical || view == kViewRoute || view < 0 || view >= kViews;
}

}  // namespace

void Game::Draw(platform::Image& screen) {
  if (!scene) scene.emplace(kScreenW, kScreenH);
  scene->fill(palette::background);
  if (mode == modeMission && world) {
    drawMission(*scene, *world);
  } else if (attract) {
    drawWorld(*scene, *attract, false);
    hud.drawTitle(*scene, *this);
  }
  feedback.drawBanner(*scene, text);
  screen.drawImage(*scene, {}, platform::Filter::Nearest);
  captureScreenshots();
}

// The view, its combat overlays on the tactical chart, the HUD and the cards.
void Game::drawMission(platform::Image& dst, const sim::World& w) {
  hud.advance(*this, w);
  bool chart = showsChart(viewMode);
  if (chart) {
    drawWorld(dst, w, true);
    drawNavReadout(dst, *this, w);
    drawPaceHUD(dst, *this, w);
  } else {
    drawInstrument(dst, w);
  }
  bool running = w.Phase == sim::Phase::Running;
  bool tactical = chart && viewMode != kViewRoute;
  if (tactical && running && !paused && !help && !logOpen) {
    drawTargetLock(dst, *this, w);
    hud.drawWeaponsStatus(dst, *this, w);
    drawDCThreat(dst, *this, w);
  }
  hud.draw(dst, *this, w);
  if (!running) drawEndOverlay(dst, text, w.Phase == sim::Phase::Victory, &w);
  if (paused) drawPaused(dst, *this);
  if (help) drawHelp(dst, text);
  if (logOpen) drawLogCard(dst, text, world.get());
}

namespace {

// Chart colours.
constexpr platform::Color kGridLine{40, 90, 120, 40};
constexpr platform::Color kGraticuleLine{70, 130, 160, 80};
constexpr platform::Color kGraticuleLabel{150, 190, 205, 180};
constexpr platform::Color kLandFill{86, 82, 56, 255};
constexpr platform::Color kCoastline{206, 196, 150, 235};
constexpr double kCoastWidth = 1.4;

// Land is fetched for the visible window plus this margin, metres.
constexpr double kLandMargin = 4000;
// Beyond this window width the coarse rings serve and the coast goes unstroked.
constexpr double kCoarseWindow = 80000;
// Projected points closer than this to the last one kept cannot change a pixel.
constexpr double kMergePx = 0.25;
// Readouts on the right of the chart keep this much clear of labels, pixels.
constexpr double kRightKeepOut = 220;

std::uint64_t fastrandState = 0x9E3779B97F4A7C15ULL;

// Which sides of the box a point lies beyond, one bit per side.
int outcode(double x, double y, const screenBox& b) {
  return (x < b.x0 ? 1 : 0) | (x > b.x1 ? 2 : 0) | (y < b.y0 ? 4 : 0) | (y > b.y1 ? 8 : 0);
}

// Longitude relative to the camera, wrapped to [-180, 180).
double relLon(double camLon, double lon) {
  return sim::WrapLon(lon - camLon);
}

// Appends a projected point to the polygon that starts at begin. A point in
// the middle of three beyond one common side of the box is replaced: the cut
// triangle lies wholly outside, so the fill inside the box stays the same.
void keepPoint(std::vector<double>& xy, std::size_t begin, double x, double y,
               const screenBox& box) {
  std::size_t n = (xy.size() - begin) / 2;
  if (n >= 1 && std::abs(x - xy[xy.size() - 2]) < kMergePx && std::abs(y - xy.back()) < kMergePx)
    return;
  if (n >= 2) {
    std::size_t last = xy.size() - 2, before = xy.size() - 4;
    int shared = outcode(x, y, box) & outcode(xy[last], xy[last + 1], box) &
                 outcode(xy[before], xy[before + 1], box);
    if (shared != 0) {
      xy[last] = x, xy[last + 1] = y;
      return;
    }
  }
  xy.push_back(x), xy.push_back(y);
}

// One edge of the coast as a quad of the stroke width; every quad winds the
// same way, so their non-zero union is the stroked outline.
void addEdgeQuad(platform::Path& path, std::size_t& used, double x1, double y1, double x2,
                 double y2) {
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  if (len <= 0) return;
  double nx = -dy / len * 0.5 * kCoastWidth, ny = dx / len * 0.5 * kCoastWidth;
  if (used == path.contours.size()) path.contours.emplace_back();
  path.contours[used++].assign(
      {x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny});
}

// Screen position of a map point.
std::pair<double, double> project(const cam& c, sim::Vec2 p) {
  return {c.px(p.X), c.py(p.Y)};
}

}  // namespace

double fastrand() {
  fastrandState ^= fastrandState << 13;
  fastrandState ^= fastrandState >> 7;
  fastrandState ^= fastrandState << 17;
  return static_cast<double>(fastrandState >> 11) * 0x1p-53;
}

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

bool lonJump(double camLon, double lon1, double lon2) {
  return std::abs(relLon(camLon, lon1) - relLon(camLon, lon2)) > 180;
}

void projectRing(const sim::Ring& ring, const cam& c, const screenBox& box, polySet& out) {
  if (ring.empty()) return;
  // Longitudes relative to the camera, followed continuously along the ring,
  // so a ring that runs across the seam stays one closed outline.
  std::vector<double>& rel = out.rel;
  rel.resize(ring.size());
  rel[0] = relLon(c.x, ring[0].X);
  for (std::size_t i = 1; i < ring.size(); ++i)
    rel[i] = rel[i - 1] + sim::WrapLon(ring[i].X - ring[i - 1].X);
  // The ring goes where its middle is nearest the camera, a whole number of
  // turns round the globe from where its first point put it.
  auto [lo, hi] = std::ranges::minmax(rel);
  const double turn = -360 * std::floor((0.5 * (lo + hi) + 180) / 360);
  // cam.px and cam.py with the scales taken once.
  const double sx = sim::MetresPerDegLon(c.y) * c.z, sy = -sim::kMetresPerDegLat * c.z;
  const double ox = c.vx0 + 0.5 * c.vw + c.shakeX + turn * sx;
  const double oy = c.vy0 + 0.5 * c.vh + c.shakeY;
  std::size_t begin = out.xy.size();
  for (std::size_t i = 0; i < ring.size(); ++i)
    keepPoint(out.xy, begin, rel[i] * sx + ox, (ring[i].Y - c.y) * sy + oy, box);
  if (out.xy.size() - begin >= 6)
    out.ends.push_back(out.xy.size());
  else
    out.xy.resize(begin);
}

void windOneWay(polySet& polys) {
  std::size_t begin = 0;
  for (std::size_t end : polys.ends) {
    double twiceArea = 0;
    for (std::size_t i = begin, j = end - 2; i < end; j = i, i += 2)
      twiceArea += polys.xy[j] * polys.xy[i + 1] - polys.xy[i] * polys.xy[j + 1];
    if (twiceArea < 0) {
      for (std::size_t i = begin, j = end - 2; i < j; i += 2, j -= 2) {
        std::swap(polys.xy[i], polys.xy[j]);
        std::swap(polys.xy[i + 1], polys.xy[j + 1]);
      }
    }
    begin = end;
  }
}

void dashedLine(platform::Image& dst, platform::Color c, double x1, double y1, double x2, double y2,
                double dash, double gap, double width) {
  double len = std::hypot(x2 - x1, y2 - y1);
  if (len <= 0 || dash <= 0) return;
  double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  for (double s = 0; s < len; s += dash + gap) {
    double e = std::min(s + dash, len);
    dst.line(x1 + ux * s, y1 + uy * s, x1 + ux * e, y1 + uy * e, width, c, true);
  }
}

void dashedCircle(platform::Image& dst, platform::Color c, double cx, double cy, double r,
                  double width) {
  if (r <= 0) return;
  constexpr double kDash = 10, kEvery = 18;
  constexpr int kChords = 3;
  double circumference = 2 * sim::kPi * r;
  for (double s = 0; s < circumference; s += kEvery) {
    double a0 = s / r, a1 = std::min(s + kDash, circumference) / r;
    for (int k = 0; k < kChords; ++k) {
      double t0 = a0 + (a1 - a0) * k / kChords, t1 = a0 + (a1 - a0) * (k + 1) / kChords;
      dst.line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1),
               cy + r * std::sin(t1), width, c, true);
    }
  }
}

void dashLine(platform::Image& dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
              double x1, double y1, double x2, double y2) {
  if (std::hypot(x2 - x1, y2 - y1) < 1) return;
  dashedLine(dst, {r, g, b, a}, x1, y1, x2, y2, 6, 4, 1);
}

int chartLayer(sim::Kind k) {
  switch (k) {
    case sim::Kind::Debris:
      return 0;
    case sim::Kind::Merchant:
      return 1;
    case sim::Kind::Corvette:
      return 2;
    case sim::Kind::Mast:
    case sim::Kind::Array:
      return 3;
    case sim::Kind::DepthCharge:
    case sim::Kind::Decoy:
      return 4;
    case sim::Kind::Torpedo:
    case sim::Kind::SCTorpedo:
    case sim::Kind::Inbound:
      return 5;
    case sim::Kind::Storm:
      return 6;
    case sim::Kind::Player:
      return 7;
    default:
      return 8;
  }
}

game::cam Game::camera(const sim::World& w, bool mission) {
  sim::Vec2 centre = w.Player ? w.Player->Pos : sim::Vec2{};
  if (!mission) return {centre.X, centre.Y, kAttractZoom, 0, kScreenW, 0, kScreenH, 0, 0};
  double span = viewSpan;
  if (viewMode == kViewRoute && routeSpan >= kMinSpan) span = routeSpan, centre = routeC;
  if (span < kMinSpan) span = kDefaultSpan;
  game::cam c{centre.X, centre.Y, kChartW / span, kChartX, kChartW, kChartY, kChartH, 0, 0};
  if (feedback.shake > 0) {
    c.shakeX = (fastrand() - 0.5) * feedback.shake;
    c.shakeY = (fastrand() - 0.5) * feedback.shake;
  }
  return c;
}

void Game::drawWorld(platform::Image& dst, const sim::World& w, bool mission) {
  owRing = owMarker = owDot = false;
  const game::cam c = camera(w, mission);
  if (mission) cam = c;
  backdropKey key{c, tacticalSea(w.Player ? w.Player->Depth : 0),
                  mode == modeMission && viewMode == kViewRoute, w.Terrain};
  if (!backdrop || !backdropFor.matches(key)) {
    if (!backdrop) backdrop.emplace(dst.width(), dst.height());
    backdrop->fill(key.sea);
    drawBackdrop(*backdrop, w, c);
    backdropFor = key;
  }
  dst.drawImage(*backdrop, {}, platform::Filter::Nearest);
  double hw = 0.5 * c.vw / c.z;
  const chartFrame f{dst, w, c, *this};
  drawEntities(f);
  // Painted next, as their features arrive: the chart effects, the route
  // marks, the pace readout and the own track around the CPA readout.
  feedback.drawEffects(dst, c);
  if (!mission) return;
  drawChartMarks(dst, w, c);
  drawCPA(dst, *this, w);
  drawTrack(dst, w, c);
  if (viewMode == kViewTactical && hw < kDotSpan) drawOwnRose(f);
  drawScaleBar(dst, c);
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
         std::abs(dx) < kStillPx && std::abs(dy) < kStillPx;
}

// Everything of the chart that only the camera moves: grid or graticule over
// the sea, then the land.
void Game::drawBackdrop(platform::Image& dst, const sim::World& w, const game::cam& c) {
  double hw = 0.5 * c.vw / c.z, hh = 0.5 * c.vh / c.z;
  if (gridSpacing(hw) > 0)
    drawGrid(dst, c, hw, hh);
  else
    drawGraticule(dst, c, hw, hh);
  drawLand(dst, w, c);
}

// Range lines every spacing metres east and north of the camera centre, so
// the grid travels with the own boat.
void Game::drawGrid(platform::Image& dst, const game::cam& c, double hw, double hh) {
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

void Game::drawGraticule(platform::Image& dst, const game::cam& c, double hw, double hh) {
  double spacing = graticuleSpacing(hw);
  bool route = mode == modeMission && viewMode == kViewRoute;
  double halfLon = std::min(hw / sim::MetresPerDegLon(c.y), 180.0);
  for (double k = std::ceil((c.x - halfLon) / spacing); k * spacing <= c.x + halfLon; ++k) {
    double x = c.px(k * spacing);
    if (x < c.vx0 - 1 || x > c.vx0 + c.vw + 1) continue;
    dst.line(x, c.vy0, x, c.vy0 + c.vh, 1, kGraticuleLine, false);
    std::string label = fmtDegLon(sim::WrapLon(k * spacing));
    if (x + 2 + text.width(label, 0.7) <= c.vx0 + c.vw - kRightKeepOut)
      text.top(dst, label, kGraticuleLabel, x + 2, c.vy0 + (route ? 96 : 40), 0.7);
  }
  double halfLat = hh / sim::kMetresPerDegLat;
  double top = std::min(c.y + halfLat, 80.0);
  for (double k = std::ceil(std::max(c.y - halfLat, -80.0) / spacing); k * spacing <= top; ++k) {
    double y = c.py(k * spacing);
    if (y < c.vy0 - 1 || y > c.vy0 + c.vh + 1) continue;
    dst.line(c.vx0, y, c.vx0 + c.vw, y, 1, kGraticuleLine, false);
    if (y + 2 >= c.vy0 + (route ? 96 : 92) && y + 2 <= c.vy0 + c.vh - 40)
      text.top(dst, fmtDegLat(k * spacing), kGraticuleLabel, c.vx0 + 4, y + 2, 0.7);
  }
}

void Game::drawLand(platform::Image& dst, const sim::World& w, const game::cam& c) {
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
    if (!coarse) strokeCoast(*ring, c, box, coastEdges);
  }
  // One fill for all land, every outline wound the same way, so the pieces
  // the data cuts apart at the date line join without a seam and holes in the
  // data stay land, as when each ring was filled on its own.
  windOneWay(landPolys);
  dst.fillContours(landPolys.xy, landPolys.ends, kLandFill, true);
  coastPath.contours.resize(coastEdges);
  if (coastEdges > 0) dst.fillPath(coastPath, kCoastline, true);
}

// The ring's outline, every edge including the closing one, except those that
// cross the seam, lie wholly beyond one side of the box, or run along the
// date line where the coastline data cuts land in two (no shore is there).
void Game::strokeCoast(const sim::Ring& ring, const game::cam& c, const screenBox& box,
                       std::size_t& used) {
  auto onDateLine = [](double lon) { return std::abs(lon) >= 180 - 1e-9; };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const sim::Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    if (lonJump(c.x, a.X, b.X) || (onDateLine(a.X) && onDateLine(b.X))) continue;
    auto [x1, y1] = project(c, a);
    auto [x2, y2] = project(c, b);
    if ((outcode(x1, y1, box) & outcode(x2, y2, box)) != 0) continue;
    addEdgeQuad(coastPath, used, x1, y1, x2, y2);
  }
}

void Game::drawScaleBar(platform::Image& dst, const game::cam& c) {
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

// Every entity the own side may see, lowest layer first.
void Game::drawEntities(const chartFrame& f) {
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
    if (dots) {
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
void Game::sortByLayer(const sim::World& w) {
  constexpr int kLayers = 9;
  std::array<std::size_t, kLayers + 1> start{};
  for (const sim::Entity* e : w.Entities) ++start[chartLayer(e->Kind) + 1];
  for (int l = 0; l < kLayers; ++l) start[l + 1] += start[l];
  drawEnts.resize(w.Entities.size());
  for (const sim::Entity* e : w.Entities) drawEnts[start[chartLayer(e->Kind)]++] = e;
}

// Screenshots requested on the command line, once their tick has come.
void Game::captureScreenshots() {
  if (dumpTicks.empty()) return;
  bool failed = false;
  for (auto it = dumpTicks.begin(); it != dumpTicks.end() && it->first <= tick;) {
    trace("dump tick " + std::to_string(it->first) + " -> " + it->second);
    if (std::string err = dumpPNG(*scene, it->second); !err.empty()) {
      std::cerr << "dump " << it->second << ": " << err << "\n";
      failed = true;
    }
    it = dumpTicks.erase(it);
  }
  if (failed)
    exitStatus = 1;
  else if (dumpTicks.empty())
    exitStatus = 0;
}

}  // namespace game
