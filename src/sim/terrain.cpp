#include "sim/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "embedded/coast_coarse.h"
#include "embedded/coast_fine.h"

namespace sim {

namespace {

// A longitude this close to +/-180 lies on the date-line seam.
constexpr double kSeamTol = 1e-4;
// Coordinates closer than this are the same point.
constexpr double kSameTol = 1e-7;
// Start value of the nearest-coast search; its root is kNoCoast.
constexpr double kFarSq = 1e14;

// Truncates v toward zero and keeps the result in lo..hi (NaN gives lo).
int truncClamp(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

bool onSeam(double lon) {
  return std::abs(std::abs(lon) - 180) < kSeamTol;
}
bool same(double a, double b) {
  return std::abs(a - b) < kSameTol;
}
bool degenerate(double lon1, double lat1, double lon2, double lat2) {
  return same(lon1, lon2) && same(lat1, lat2);
}

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

float readF32(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint32_t bits = readU32(b, at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// +180 or -180: the side of the seam the ring lies on, judged by the nearest
// point off the seam on either side of edge j.
double seamSide(const Ring& ring, std::size_t j) {
  const long n = static_cast<long>(ring.size());
  auto at = [&](long k) { return ring[static_cast<std::size_t>(((k % n) + n) % n)].X; };
  for (long i = 1; i < n; ++i) {
    for (double lon : {at(static_cast<long>(j) - i), at(static_cast<long>(j) + i + 1)}) {
      if (!onSeam(lon)) return lon > 0 ? 180 : -180;
    }
  }
  return -180;
}

void emit(std::vector<SegPiece>& out, double lon1, double lat1, double lon2, double lat2) {
  out.push_back({static_cast<float>(lon1), static_cast<float>(lat1), static_cast<float>(lon2),
                 static_cast<float>(lat2)});
}

// Cuts an edge that crosses the 180th meridian into its two halves.
void splitDateline(double lon1, double lat1, double lon2, double lat2, std::vector<SegPiece>& out) {
  double d = lon2 - lon1;
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  double f = 0;
  if (std::abs(d) >= 1e-12) f = (d > 0 ? 180 - lon1 : 180 + lon1) / std::abs(d);
  f = clamp(f, 0, 1);
  const double cross = lat1 + (lat2 - lat1) * f;
  const double near = d > 0 ? 180 : -180;
  if (!degenerate(lon1, lat1, near, cross)) emit(out, lon1, lat1, near, cross);
  if (!degenerate(-near, cross, lon2, lat2)) emit(out, -near, cross, lon2, lat2);
}

float westLon(const SegPiece& p) {
  return std::min(p.lon1, p.lon2);
}

// Column of a segment's western end. Segment longitudes lie in [-180, 180];
// one at +180 belongs to the easternmost column, not to the wrapped -180.
int westColumn(float lon1, float lon2) {
  return truncClamp((std::min(lon1, lon2) + 180.0) * 0.5, 0, kCellCols - 1);
}

void pieceCells(const SegPiece& p, std::vector<int>& out) {
  cellsForBBox(westLon(p), std::min(p.lat1, p.lat2), std::max(p.lon1, p.lon2),
               std::max(p.lat1, p.lat2), out);
}

// The crossing test of the even-odd rule for the edge i-j against the
// horizontal through y; on a crossing, xCross is where the edge meets it.
bool crossesRow(double xi, double yi, double xj, double yj, double y, double& xCross) {
  if ((y < yj) == (y < yi)) return false;
  xCross = xi + (y - yi) * (xj - xi) / (yj - yi);
  return true;
}

struct Bounds {
  double minLon = 1e9, minLat = 1e9, maxLon = -1e9, maxLat = -1e9;
  void add(Vec2 p) {
    minLon = std::min(minLon, p.X), maxLon = std::max(maxLon, p.X);
    minLat = std::min(minLat, p.Y), maxLat = std::max(maxLat, p.Y);
  }
};

Vec2 cellCentre(int k) {
  return {((k % kCellCols) + 0.5) * 2 - 180, ((k / kCellCols) + 0.5) * 2 - 90};
}

// Where the ring crosses the centre latitude of each cell row r0..r1, sorted
// west to east. One pass over the edges, each tested against the rows its
// latitudes span and one more either side.
std::vector<std::vector<double>> rowCrossings(const Ring& ring, int r0, int r1) {
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(r1 - r0 + 1));
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double yi = ring[i].Y, yj = ring[j].Y;
    int from = r0, to = r1;  // an edge with a NaN end is tested against every row
    if (!std::isnan(yi) && !std::isnan(yj)) {
      from = truncClamp((std::min(yi, yj) + 90) * 0.5 - 1.5, r0, r1);
      to = truncClamp((std::max(yi, yj) + 90) * 0.5 + 0.5, r0, r1);
    }
    for (int r = from; r <= to; ++r) {
      double x;
      if (crossesRow(ring[i].X, yi, ring[j].X, yj, cellCentre(r * kCellCols).Y, x)) {
        rows[r - r0].push_back(x);
      }
    }
  }
  for (auto& xs : rows) std::sort(xs.begin(), xs.end());
  return rows;
}

// Sets landFill for the cells of a large ring's box that no segment of the
// ring touches and whose centre the ring encloses: a centre counts the
// crossings of its row east of it, the same parity, edge by edge, as
// pointInRing.
void fillRing(const Ring& ring, const Bounds& box, const std::vector<int>& stamp, int ringIndex,
              std::vector<bool>& landFill) {
  std::vector<int> cells;
  cellsForBBox(box.minLon, box.minLat, box.maxLon, box.maxLat, cells);
  if (cells.empty()) return;
  const int r0 = cells.front() / kCellCols;
  const auto crossings = rowCrossings(ring, r0, cells.back() / kCellCols);
  for (int k : cells) {
    if (stamp[k] == ringIndex || landFill[k]) continue;
    const std::vector<double>& xs = crossings[k / kCellCols - r0];
    const auto east = xs.end() - std::upper_bound(xs.begin(), xs.end(), cellCentre(k).X);
    if (east % 2 == 1) landFill[k] = true;
  }
}

// Per cell, the rings with a segment touching it; with fill, also the land
// fill of large rings.
std::vector<std::vector<int>> indexRings(const std::vector<Ring>& rings,
                                         std::vector<bool>* landFill) {
  std::vector<std::vector<int>> cells(kCells);
  std::vector<int> stamp(kCells, -1), ringCells, pieceCellList;
  std::vector<SegPiece> pieces;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Ring& ring = rings[i];
    const int index = static_cast<int>(i);
    ringCells.clear();
    Bounds box;
    for (Vec2 p : ring) box.add(p);
    for (std::size_t j = 0; j + 1 < ring.size(); ++j) {
      pieces.clear();
      coastSegs(ring, j, pieces);
      for (const SegPiece& p : pieces) {
        pieceCells(p, pieceCellList);
        for (int k : pieceCellList) {
          if (stamp[k] != index) stamp[k] = index, ringCells.push_back(k);
        }
      }
    }
    for (int k : ringCells) cells[k].push_back(index);
    if (landFill && (box.maxLon - box.minLon > 2 || box.maxLat - box.minLat > 2)) {
      fillRing(ring, box, stamp, index, *landFill);
    }
  }
  return cells;
}

// The fine rings with a segment in cell row `row`, ascending.
std::vector<int> ringsOfRow(const Terrain& t, int row) {
  std::vector<int> rings;
  for (int col = 0; col < kCellCols; ++col) {
    const std::vector<int>& cell = t.fineCells[col + row * kCellCols];
    rings.insert(rings.end(), cell.begin(), cell.end());
  }
  std::sort(rings.begin(), rings.end());
  rings.erase(std::unique(rings.begin(), rings.end()), rings.end());
  return rings;
}

// Per column of cell row `row`, the fine segments touching the cell, ring by
// ring and edge by edge. An edge whose ends both lie well clear of the row's
// latitudes is skipped before it is cut, which keeps a row of a long ring cheap.
std::vector<std::vector<float>> rowEdges(const Terrain& t, int row) {
  // Degrees, far above the float rounding of a piece; the polar rows also hold
  // whatever lies beyond the poles.
  constexpr double kMargin = 0.01, kBeyond = std::numeric_limits<double>::infinity();
  const double south = row == 0 ? -kBeyond : row * 2.0 - 90 - kMargin;
  const double north = row == kCellRows - 1 ? kBeyond : row * 2.0 - 88 + kMargin;
  std::vector<std::vector<float>> edges(kCellCols);
  std::vector<SegPiece> pieces;
  std::vector<int> cells;
  for (int i : ringsOfRow(t, row)) {
    const Ring& ring = t.Fine[i];
    for (std::size_t j = 0; j + 1 < ring.size(); ++j) {
      const double lat1 = ring[j].Y, lat2 = ring[j + 1].Y;
      if ((lat1 < south && lat2 < south) || (lat1 > north && lat2 > north)) continue;
      pieces.clear();
      coastSegs(ring, j, pieces);
      for (const SegPiece& p : pieces) {
        pieceCells(p, cells);
        for (int k : cells) {
          if (k / kCellCols != row) continue;
          edges[k % kCellCols].insert(edges[k % kCellCols].end(), {p.lon1, p.lat1, p.lon2, p.lat2});
        }
      }
    }
  }
  return edges;
}

// ---- the east-going land ray ----

constexpr int kBands = RayIndex::kBandsPerRow;

// Latitude band of lat within cell row `row`; monotone in lat, so a segment
// spanning lat1..lat2 lies in every band between theirs.
int bandOf(int row, double lat) {
  const double south = row * 2.0 - 90;
  return truncClamp(std::floor((lat - south) * (kBands / 2.0)), 0, kBands - 1);
}

bool rayCrosses(double lon, double lat, double lon1, double lat1, double lon2, double lat2) {
  return (lat < lat2) != (lat < lat1) && lat1 != lat2 &&
         lon < lon1 + (lat - lat1) * (lon2 - lon1) / (lat2 - lat1);
}

// Every segment of the row once, in the cell of its western end, filed in
// each latitude band it spans, ordered by that column.
RayIndex buildRayIndex(const std::vector<std::vector<float>>& edges, int row) {
  RayIndex ray;
  ray.bands.resize(kBands);
  std::vector<std::vector<std::uint32_t>> bandSegs(kBands);
  std::vector<SegPiece> rowSegs;
  std::vector<std::uint8_t> rowCols;
  for (int col = 0; col < kCellCols; ++col) {
    const std::vector<float>& e = edges[col];
    for (std::size_t i = 0; i + 3 < e.size(); i += 4) {
      if (westColumn(e[i], e[i + 2]) != col || e[i + 1] == e[i + 3]) continue;
      const auto id = static_cast<std::uint32_t>(rowSegs.size());
      rowSegs.push_back({e[i], e[i + 1], e[i + 2], e[i + 3]});
      rowCols.push_back(static_cast<std::uint8_t>(col));
      const int lo = bandOf(row, std::min(e[i + 1], e[i + 3]));
      const int hi = bandOf(row, std::max(e[i + 1], e[i + 3]));
      for (int b = lo; b <= hi; ++b) bandSegs[b].push_back(id);
    }
  }
  std::size_t filed = 0;
  for (const auto& segs : bandSegs) filed += segs.size();
  ray.westCol.reserve(filed);
  for (auto* v : {&ray.lon1, &ray.lat1, &ray.lon2, &ray.lat2}) v->reserve(filed);
  for (int b = 0; b < kBands; ++b) {
    RayBand& band = ray.bands[b];
    band.begin = static_cast<std::uint32_t>(ray.lon1.size());
    for (std::uint32_t id : bandSegs[b]) {
      const SegPiece& s = rowSegs[id];
      ray.westCol.push_back(rowCols[id]);
      ray.lon1.push_back(s.lon1), ray.lat1.push_back(s.lat1);
      ray.lon2.push_back(s.lon2), ray.lat2.push_back(s.lat2);
    }
    band.end = static_cast<std::uint32_t>(ray.lon1.size());
  }
  return ray;
}

// ---- the nearest-coast search ----

using Box = NearIndex::Box;
constexpr int kFan = NearIndex::kFan;

Box boxOf(const float* lon1, const float* lat1, const float* lon2, const float* lat2,
          std::size_t n) {
  Box b{lon1[0], lat1[0], lon1[0], lat1[0]};
  for (std::size_t i = 0; i < n; ++i) {
    b.minLon = std::min({b.minLon, lon1[i], lon2[i]}),
    b.maxLon = std::max({b.maxLon, lon1[i], lon2[i]});
    b.minLat = std::min({b.minLat, lat1[i], lat2[i]}),
    b.maxLat = std::max({b.maxLat, lat1[i], lat2[i]});
  }
  return b;
}

Box merge(const Box* b, std::size_t n) {
  Box m = b[0];
  for (std::size_t i = 1; i < n; ++i) {
    m.minLon = std::min(m.minLon, b[i].minLon), m.maxLon = std::max(m.maxLon, b[i].maxLon);
    m.minLat = std::min(m.minLat, b[i].minLat), m.maxLat = std::max(m.maxLat, b[i].maxLat);
  }
  return m;
}

// Interleaves the bits of two 16-bit values: neighbours on the map end up
// near each other in the sort.
std::uint32_t morton(std::uint32_t x, std::uint32_t y) {
  auto spread = [](std::uint32_t v) {
    v = (v | v << 8) & 0x00ff00ffu;
    v = (v | v << 4) & 0x0f0f0f0fu;
    v = (v | v << 2) & 0x33333333u;
    return (v | v << 1) & 0x55555555u;
  };
  return spread(x) | spread(y) << 1;
}

// A cell's segments in map order, with boxes over every kFan of them and
// boxes over every kFan boxes, up to a top level of at most kFan boxes.
void buildCellTree(int k, const std::vector<float>& e, NearIndex& near) {
  NearIndex::CellTree& tree = near.cells[k % kCellCols];
  const std::size_t n = e.size() / 4;
  tree.segBegin = static_cast<std::uint32_t>(near.lon1.size());
  tree.segCount = static_cast<std::uint32_t>(n);
  if (n == 0) return;
  const Vec2 sw = cellCentre(k).Sub({1, 1});
  std::vector<std::pair<std::uint32_t, std::size_t>> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto grid = [](double v) { return static_cast<std::uint32_t>(clamp(v, 0, 1) * 65535); };
    const double mx = (e[4 * i] + e[4 * i + 2]) * 0.5 - sw.X;
    const double my = (e[4 * i + 1] + e[4 * i + 3]) * 0.5 - sw.Y;
    order[i] = {morton(grid(mx / 2), grid(my / 2)), i};
  }
  std::sort(order.begin(), order.end());
  for (auto [code, i] : order) {
    near.lon1.push_back(e[4 * i]), near.lat1.push_back(e[4 * i + 1]);
    near.lon2.push_back(e[4 * i + 2]), near.lat2.push_back(e[4 * i + 3]);
  }
  const std::size_t s = tree.segBegin;
  std::size_t count = (n + kFan - 1) / kFan;
  tree.levelBegin.push_back(static_cast<std::uint32_t>(near.boxes.size()));
  tree.levelCount.push_back(static_cast<std::uint32_t>(count));
  for (std::size_t b = 0; b < count; ++b) {
    const std::size_t first = s + b * kFan, m = std::min<std::size_t>(kFan, n - b * kFan);
    near.boxes.push_back(
        boxOf(&near.lon1[first], &near.lat1[first], &near.lon2[first], &near.lat2[first], m));
  }
  while (count > kFan) {
    const std::size_t below = tree.levelBegin.back(), up = (count + kFan - 1) / kFan;
    tree.levelBegin.push_back(static_cast<std::uint32_t>(near.boxes.size()));
    tree.levelCount.push_back(static_cast<std::uint32_t>(up));
    for (std::size_t b = 0; b < up; ++b) {
      const std::size_t m = std::min<std::size_t>(kFan, count - b * kFan);
      near.boxes.push_back(merge(&near.boxes[below + b * kFan], m));
    }
    count = up;
  }
}

NearIndex buildNearIndex(const std::vector<std::vector<float>>& edges, int row) {
  NearIndex near;
  near.cells.resize(kCellCols);
  std::size_t segs = 0;
  for (const std::vector<float>& e : edges) segs += e.size() / 4;
  for (auto* v : {&near.lon1, &near.lat1, &near.lon2, &near.lat2}) v->reserve(segs);
  // Leaves hold kFan segments and each level above a kFan-th of the one below.
  near.boxes.reserve(segs / (kFan - 1) + 2 * kCellCols);
  for (int col = 0; col < kCellCols; ++col) buildCellTree(col + row * kCellCols, edges[col], near);
  return near;
}

double wrap180(double d) {
  if (d > 180) return d - 360;
  if (d < -180) return d + 360;
  return d;
}

// Distance in degrees from 0 to the interval [lo, hi].
double gap(double lo, double hi) {
  return lo > 0 ? lo : (hi < 0 ? -hi : 0);
}

// The nearest-coast search around one query point: the squared distance to
// each segment is measured exactly as the plain scan does, and boxes that
// cannot hold anything nearer than the best so far are skipped.
struct NearSearch {
  const Terrain& t;
  double lon, lat, mpl;
  double best = kFarSq;
  const NearIndex* near = nullptr;  // the row of the cell being searched

  double segSq(std::size_t i) const {
    const double ax = wrap180(near->lon1[i] - lon) * mpl,
                 ay = (near->lat1[i] - lat) * kMetresPerDegLat;
    const double bx = wrap180(near->lon2[i] - lon) * mpl,
                 by = (near->lat2[i] - lat) * kMetresPerDegLat;
    return segFlatSq(ax, ay, bx, by);
  }

  // A lower bound, shaded down for rounding, of segSq over a box's segments.
  // Ends are wrapped one by one, so a box straddling the wrap gets no east bound.
  double boundSq(const Box& b) const {
    double e0 = b.minLon - lon, e1 = b.maxLon - lon;
    if (e0 > 180) e0 -= 360, e1 -= 360;
    if (e1 < -180) e0 += 360, e1 += 360;
    const double ex = (e0 >= -180 && e1 <= 180) ? gap(e0, e1) * mpl : 0;
    const double ny = gap(b.minLat - lat, b.maxLat - lat) * kMetresPerDegLat;
    return (ex * ex + ny * ny) * (1 - 1e-9) - 1e-6;
  }

  void leaf(const NearIndex::CellTree& tree, std::size_t box) {
    const std::size_t first = tree.segBegin + box * kFan;
    const std::size_t last = std::min<std::size_t>(first + kFan, tree.segBegin + tree.segCount);
    for (std::size_t i = first; i < last; ++i) best = std::min(best, segSq(i));
  }

  // Visits boxes [first, first + count) of a level, nearest first.
  void level(const NearIndex::CellTree& tree, int lv, std::size_t first, std::size_t count) {
    std::pair<double, std::size_t> order[kFan];
    std::size_t n = 0;
    for (std::size_t b = first; b < first + count; ++b) {
      const double bound = boundSq(near->boxes[tree.levelBegin[lv] + b]);
      if (bound >= best) continue;
      std::size_t at = n++;  // insertion sort: at most kFan boxes
      for (; at > 0 && order[at - 1].first > bound; --at) order[at] = order[at - 1];
      order[at] = {bound, b};
    }
    for (std::size_t i = 0; i < n && order[i].first < best; ++i) {
      const std::size_t b = order[i].second;
      if (lv == 0) {
        leaf(tree, b);
      } else {
        const std::size_t below = tree.levelCount[lv - 1];
        level(tree, lv - 1, b * kFan, std::min<std::size_t>(kFan, below - b * kFan));
      }
    }
  }

  void cell(int k) {
    if (t.fineCells[k].empty()) return;
    near = &t.row(k / kCellCols).near;
    const NearIndex::CellTree& tree = near->cells[k % kCellCols];
    const int top = static_cast<int>(tree.levelBegin.size()) - 1;
    level(tree, top, 0, tree.levelCount[top]);
  }
};

// Calls visit for each cell of the 3 x 3 block around the point, rows past
// the poles skipped and columns wrapped; the point's own cell comes first.
template <typename Visit>
void forNeighbourCells(double lon, double lat, Visit visit) {
  const int row = truncClamp((lat + 90) * 0.5, -2, kCellRows + 1);
  const int col = cellCol(lon);
  static constexpr int kOrder[] = {0, -1, 1};
  for (int dr : kOrder) {
    const int r = row + dr;
    if (r < 0 || r >= kCellRows) continue;
    for (int dc : kOrder) visit((col + dc + kCellCols) % kCellCols + r * kCellCols);
  }
}

// Nearest-coast distance for a point known to be water.
double coastDistance(const Terrain& t, double lon, double lat) {
  NearSearch search{t, lon, lat, MetresPerDegLon(lat)};
  forNeighbourCells(lon, lat, [&](int k) { search.cell(k); });
  return std::sqrt(search.best);
}

bool rayParity(const Terrain& t, double lon, double lat) {
  const double x = WrapLon(lon);
  const int row = cellRow(lat), from = std::max(cellCol(x) - 1, 0);
  const RayIndex& ray = t.row(row).ray;
  const RayBand band = ray.bands[bandOf(row, lat)];
  const auto* cols = ray.westCol.data();
  std::uint32_t i =
      static_cast<std::uint32_t>(std::lower_bound(cols + band.begin, cols + band.end, from) - cols);
  bool inside = false;
  for (; i < band.end; ++i) {
    if (rayCrosses(x, lat, ray.lon1[i], ray.lat1[i], ray.lon2[i], ray.lat2[i])) {
      inside = !inside;
    }
  }
  return inside;
}

bool landAtPoint(const Terrain& t, double lon, double lat) {
  return t.landFill[cellIndex(lon, lat)] || rayParity(t, lon, lat);
}

// A stretch of map the coast does not cross is all land or all water, so one
// answer, worked out at its middle on first use, holds for every point in it:
// most of the ships' land tests, every tick, are one lookup. Each coast cell
// is split into kSubCells x kSubCells sub-cells (about 1.7 km across) for it.
constexpr int kSubCells = 128;
constexpr double kSubDeg = 2.0 / kSubCells;
// From the middle of a cell or sub-cell to its farthest corner, at the
// equator (the widest).
const double kCellHalfDiagonal = std::hypot(kMetresPerDegLonEquator, kMetresPerDegLat);
const double kSubHalfDiagonal = kCellHalfDiagonal / kSubCells;
constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
// The clearance of a stretch known to be water or land when the coast is
// nearer than its own size.
constexpr float kNoClearance = std::numeric_limits<float>::min();

// A stretch's clearance, signed: negative for land, positive for water, its
// size at least the least distance from any of its points to the coast (less
// a margin for the flat-earth metric scaled at another latitude); 0 when the
// coast may cross it.
float clearanceAt(const Terrain& t, Vec2 middle, double halfDiagonal, bool coastFree) {
  const double d = 0.999 * coastDistance(t, middle.X, middle.Y) - 1.01 * halfDiagonal - 1;
  if (d <= 0 && !coastFree) return 0;
  const auto size = std::max(static_cast<float>(d), kNoClearance);
  return landAtPoint(t, middle.X, middle.Y) ? -size : size;
}

float subCellClearance(const Terrain& t, double lon, double lat) {
  if (!std::isfinite(lon) || !std::isfinite(lat)) return 0;
  const int col = cellCol(lon), row = cellRow(lat), k = col + row * kCellCols;
  if (t.fineCells[k].empty()) {
    float& c = t.cellClear[k];
    if (std::isnan(c)) c = clearanceAt(t, cellCentre(k), kCellHalfDiagonal, true);
    return c;
  }
  const double fx = ((WrapLon(lon) + 180) * 0.5 - col) * kSubCells;
  const double fy = ((clamp(lat, -90, 90) + 90) * 0.5 - row) * kSubCells;
  const int sx = truncClamp(fx, 0, kSubCells - 1), sy = truncClamp(fy, 0, kSubCells - 1);
  std::vector<float>& cell = t.subClear[k];
  if (cell.empty()) cell.assign(kSubCells * kSubCells, kUnknown);
  float& c = cell[sx + sy * kSubCells];
  if (std::isnan(c)) {
    const Vec2 middle{(col + (sx + 0.5) / kSubCells) * 2 - 180,
                      (row + (sy + 0.5) / kSubCells) * 2 - 90};
    c = clearanceAt(t, middle, kSubHalfDiagonal, false);
  }
  return c;
}

void ringsInWindow(const Terrain& t, const std::vector<std::vector<int>>& cellRings,
                   const std::vector<Ring>& rings, double minLon, double minLat, double maxLon,
                   double maxLat) {
  cellsForBBox(minLon, minLat, maxLon, maxLat, t.cellsBuf);
  for (int k : t.cellsBuf) {
    if (k < 0 || k >= kCells) continue;
    for (int i : cellRings[k]) {
      if (t.ringSeen[i]) continue;
      t.ringSeen[i] = true;
      t.ringsBuf.push_back(&rings[i]);
    }
  }
}

}  // namespace

int cellCol(double lon) {
  return truncClamp((WrapLon(lon) + 180) * 0.5, 0, kCellCols - 1);
}

int cellRow(double lat) {
  return truncClamp((clamp(lat, -90, 90) + 90) * 0.5, 0, kCellRows - 1);
}

std::vector<Ring> decodeRings(std::span<const std::uint8_t> block) {
  std::vector<Ring> rings;
  if (block.size() < 4) return rings;
  const std::uint32_t n = readU32(block, 0);
  std::size_t at = 4;
  for (std::uint32_t r = 0; r < n && block.size() - at >= 4; ++r) {
    const std::uint32_t points = readU32(block, at);
    at += 4;
    Ring ring;
    ring.reserve(std::min<std::size_t>(points, (block.size() - at) / 8));
    for (std::uint32_t p = 0; p < points && block.size() - at >= 8; ++p, at += 8) {
      ring.push_back({readF32(block, at), readF32(block, at + 4)});
    }
    if (points > 3) rings.push_back(std::move(ring));
  }
  return rings;
}

void coastSegs(const Ring& ring, std::size_t j, std::vector<SegPiece>& out) {
  const auto [lon1, lat1] = ring[j];
  const auto [lon2, lat2] = ring[j + 1];
  if (onSeam(lon1) && onSeam(lon2)) {
    if (!degenerate(lon1, lat1, lon2, lat2)) emit(out, lon1, lat1, lon2, lat2);
    // A ring east of the seam but closed along -180 is closed along +180 too,
    // so the east-going land ray, which stops at +180, sees it.
    if (seamSide(ring, j) > 0 && lon1 < 0) emit(out, 180, lat1, 180, lat2);
  } else if (std::abs(lon2 - lon1) <= 180) {
    emit(out, lon1, lat1, lon2, lat2);
  } else {
    splitDateline(lon1, lat1, lon2, lat2, out);
  }
}

void cellsForBBox(double minLon, double minLat, double maxLon, double maxLat,
                  std::vector<int>& out) {
  out.clear();
  if (minLon > maxLon) minLon = -180, maxLon = 180;
  const int c0 = truncClamp((minLon + 180) * 0.5, 0, kCellCols - 1);
  const int c1 = truncClamp((maxLon + 180) * 0.5, -1, kCellCols - 1);
  const int r0 = truncClamp((minLat + 90) * 0.5, 0, kCellRows);
  const int r1 = truncClamp((maxLat + 90) * 0.5, -1, kCellRows - 1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) out.push_back(c + r * kCellCols);
  }
}

bool pointInRing(const Ring& ring, double x, double y) {
  if (ring.size() < 3) return false;
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    double xCross;
    if (crossesRow(ring[i].X, ring[i].Y, ring[j].X, ring[j].Y, y, xCross) && x < xCross) {
      inside = !inside;
    }
  }
  return inside;
}

double segFlatSq(double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  if (len2 < 1) return ax * ax + ay * ay;
  const double s = clamp(-(ax * dx + ay * dy) / len2, 0, 1);
  const double px = ax + s * dx, py = ay + s * dy;
  return px * px + py * py;
}

Terrain BuildTerrain(std::span<const std::uint8_t> fine, std::span<const std::uint8_t> coarse) {
  Terrain t;
  t.Fine = decodeRings(fine);
  t.Coarse = decodeRings(coarse);
  t.landFill.assign(kCells, false);
  t.fineCells = indexRings(t.Fine, &t.landFill);
  t.coarseCells = indexRings(t.Coarse, nullptr);
  t.cellClear.assign(kCells, kUnknown);
  t.subClear.resize(kCells);
  return t;
}

const CoastRow& Terrain::row(int r) const {
  CoastRow& built = coast->rows[r];
  std::call_once(coast->built[r], [&] {
    built.edges = rowEdges(*this, r);
    built.ray = buildRayIndex(built.edges, r);
    built.near = buildNearIndex(built.edges, r);
  });
  return built;
}

const Terrain* RealTerrain() {
  static const Terrain terrain = BuildTerrain(embedded::coast_fine(), embedded::coast_coarse());
  return &terrain;
}

bool IsLand(const Terrain* t, double lon, double lat) {
  if (!t) return false;
  if (const float c = subCellClearance(*t, lon, lat); c != 0) return c < 0;
  return landAtPoint(*t, lon, lat);
}

double LandDist(const Terrain* t, double lon, double lat) {
  if (!t) return kNoCoast;
  if (IsLand(t, lon, lat)) return 0;
  return coastDistance(*t, lon, lat);
}

bool CoastWithin(const Terrain* t, double lon, double lat, double radius) {
  if (!t) return false;
  if (const float c = subCellClearance(*t, lon, lat); c < 0 || c > radius) {
    return c < 0;
  } else if (c == 0 && landAtPoint(*t, lon, lat)) {
    return true;
  }
  // Seeded with the radius, the search prunes every box farther than that,
  // and only the cells the radius reaches into can hold a nearer segment.
  const double mpl = MetresPerDegLon(lat);
  NearSearch search{*t, lon, lat, mpl, radius * radius};
  const double dLon = radius / mpl, dLat = radius / kMetresPerDegLat;
  const int westCol = cellCol(lon - dLon), eastCol = cellCol(lon + dLon);
  for (int row = cellRow(lat - dLat); row <= cellRow(lat + dLat); ++row) {
    for (int col = westCol;; col = (col + 1) % kCellCols) {
      search.cell(col + row * kCellCols);
      if (col == eastCol) break;
    }
  }
  return search.best < radius * radius;
}

double RayLandRange(const Terrain* t, double lon, double lat, double east, double north,
                    double maxRange) {
  if (!t) return maxRange;
  for (double s = 0; s < maxRange;) {
    const Vec2 p = Shift({lon, lat}, s * east, s * north);
    if (IsLand(t, p.X, p.Y)) return s;
    s += std::max(0.85 * coastDistance(*t, p.X, p.Y), 40.0);
  }
  return maxRange;
}

std::span<const Ring* const> RingsIn(const Terrain* t, double minLon, double minLat, double maxLon,
                                     double maxLat, bool coarse) {
  if (!t) return {};
  const auto& rings = coarse ? t->Coarse : t->Fine;
  const auto& cellRings = coarse ? t->coarseCells : t->fineCells;
  t->ringSeen.assign(rings.size(), false);
  t->ringsBuf.clear();
  if (minLon > maxLon) {
    ringsInWindow(*t, cellRings, rings, minLon, minLat, 180, maxLat);
    ringsInWindow(*t, cellRings, rings, -180, minLat, maxLon, maxLat);
  } else {
    ringsInWindow(*t, cellRings, rings, minLon, minLat, maxLon, maxLat);
  }
  return t->ringsBuf;
}

std::optional<Vec2> NearCoastWater(const Terrain* t) {
  for (double lat = 11.75; lat <= 12.35; lat += 0.008) {
    for (double lon = 119.55; lon <= 120.35; lon += 0.008) {
      if (IsLand(t, lon, lat)) continue;
      const double d = LandDist(t, lon, lat);
      if (d >= 150 && d <= 500) return Vec2{lon, lat};
    }
  }
  return std::nullopt;
}

bool IsLandPlain(const Terrain& t, double lon, double lat) {
  if (t.landFill[cellIndex(lon, lat)]) return true;
  const double x = WrapLon(lon);
  const int row = cellRow(lat);
  int crossings = 0;
  for (int col = std::max(cellCol(x) - 1, 0); col < kCellCols; ++col) {
    const std::vector<float>& e = t.cellEdges(col + row * kCellCols);
    for (std::size_t i = 0; i + 3 < e.size(); i += 4) {
      if (westColumn(e[i], e[i + 2]) == col &&
          rayCrosses(x, lat, e[i], e[i + 1], e[i + 2], e[i + 3])) {
        ++crossings;
      }
    }
  }
  return crossings % 2 == 1;
}

double LandDistPlain(const Terrain& t, double lon, double lat) {
  if (IsLandPlain(t, lon, lat)) return 0;
  const double mpl = MetresPerDegLon(lat);
  double best = kFarSq;
  forNeighbourCells(lon, lat, [&](int k) {
    const std::vector<float>& e = t.cellEdges(k);
    for (std::size_t i = 0; i + 3 < e.size(); i += 4) {
      const double ax = wrap180(e[i] - lon) * mpl, ay = (e[i + 1] - lat) * kMetresPerDegLat;
      const double bx = wrap180(e[i + 2] - lon) * mpl, by = (e[i + 3] - lat) * kMetresPerDegLat;
      best = std::min(best, segFlatSq(ax, ay, bx, by));
    }
  });
  return std::sqrt(best);
}

}  // namespace sim
