// The chart's geometry: the longitude seam, rings projected onto the screen
// and wound one way for a single fill, the coast stroke, dashed lines and the
// stacking layers of the entities.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/chart.h"

namespace game {

namespace {

constexpr double kCoastWidth = 1.4;
// Projected points closer than this to the last one kept cannot change a pixel.
constexpr double kMergePx = 0.25;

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

// A line of the given width as the quad it covers with butt ends. Every quad
// winds the same way, so the non-zero union of many is their stroke.
std::array<double, 8> lineQuad(double x1, double y1, double x2, double y2, double width) {
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  double nx = -dy / len * 0.5 * width, ny = dx / len * 0.5 * width;
  return {x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny};
}

// One edge of the coast as a quad of the stroke width.
void addEdgeQuad(platform::Path& path, std::size_t& used, double x1, double y1, double x2,
                 double y2) {
  if (x1 == x2 && y1 == y2) return;
  std::array<double, 8> q = lineQuad(x1, y1, x2, y2, kCoastWidth);
  if (used == path.contours.size()) path.contours.emplace_back();
  path.contours[used++].assign(q.begin(), q.end());
}

// Each dash of a line from point 1 that reaches between the lengths `from`
// and `upto` along it, as emit(x1, y1, x2, y2); the last dash is cut at point 2.
template <class Emit>
void eachDash(double x1, double y1, double x2, double y2, double dash, double gap, double from,
              double upto, Emit emit) {
  double len = std::hypot(x2 - x1, y2 - y1), period = dash + gap;
  if (len <= 0 || dash <= 0) return;
  double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  upto = std::min(upto, len);
  for (double s = std::floor(from / period) * period; s < upto; s += period) {
    double e = std::min(s + dash, len);
    emit(x1 + ux * s, y1 + uy * s, x1 + ux * e, y1 + uy * e);
  }
}

}  // namespace

bool clipToBox(double x1, double y1, double dx, double dy, const screenBox& b, double& t0,
               double& t1) {
  t0 = 0, t1 = 1;
  // Keeps the part where p·t <= q.
  auto keep = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    return t0 <= t1;
  };
  return keep(-dx, x1 - b.x0) && keep(dx, b.x1 - x1) && keep(-dy, y1 - b.y0) && keep(dy, b.y1 - y1);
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

void strokeCoast(const sim::Ring& ring, const cam& c, const screenBox& box, platform::Path& path,
                 std::size_t& used) {
  auto onDateLine = [](double lon) { return std::abs(lon) >= 180 - 1e-9; };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const sim::Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    if (lonJump(c.x, a.X, b.X) || (onDateLine(a.X) && onDateLine(b.X))) continue;
    double x1 = c.px(a.X), y1 = c.py(a.Y);
    double x2 = c.px(b.X), y2 = c.py(b.Y);
    if ((outcode(x1, y1, box) & outcode(x2, y2, box)) != 0) continue;
    addEdgeQuad(path, used, x1, y1, x2, y2);
  }
}

void dashedLine(platform::Image& dst, platform::Color c, double x1, double y1, double x2, double y2,
                double dash, double gap, double width) {
  eachDash(x1, y1, x2, y2, dash, gap, 0, std::hypot(x2 - x1, y2 - y1),
           [&](double ax, double ay, double bx, double by) {
             dst.line(ax, ay, bx, by, width, c, true);
           });
}

int addDashes(polySet& out, const screenBox& box, double x1, double y1, double x2, double y2,
              double dash, double gap, double width) {
  double t0 = 0, t1 = 0, len = std::hypot(x2 - x1, y2 - y1);
  const screenBox reach{box.x0 - width, box.y0 - width, box.x1 + width, box.y1 + width};
  if (!clipToBox(x1, y1, x2 - x1, y2 - y1, reach, t0, t1)) return 0;
  int dashes = 0;
  eachDash(x1, y1, x2, y2, dash, gap, t0 * len, t1 * len,
           [&](double ax, double ay, double bx, double by) {
             std::array<double, 8> q = lineQuad(ax, ay, bx, by, width);
             out.xy.insert(out.xy.end(), q.begin(), q.end());
             out.ends.push_back(out.xy.size());
             ++dashes;
           });
  return dashes;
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
      return 5;
    case sim::Kind::Storm:
      return 6;
    case sim::Kind::Player:
      return 7;
    case sim::Kind::Inbound:
      return kChartLayers - 1;  // the enemy's torpedo is never hidden
    default:
      return 8;
  }
}

}  // namespace game
