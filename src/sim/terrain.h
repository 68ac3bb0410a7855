// The world's coastline: fine and coarse land rings on a global index of
// 2-degree cells, and the land queries the simulation asks every tick.
//
// Every query takes the terrain by pointer: a world without the real map has
// none, and then the whole globe answers as open water.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/geo.h"

namespace sim {

// A closed land ring (first point repeated last), read with the even-odd rule.
using Ring = std::vector<Vec2>;

inline constexpr int kCellCols = 180;
inline constexpr int kCellRows = 90;
inline constexpr int kCells = kCellCols * kCellRows;
// LandDist when no coast lies in the 3 x 3 cells around the point.
inline constexpr double kNoCoast = 10'000'000;

// One coast segment piece, as stored in the edge lists.
struct SegPiece {
  float lon1, lat1, lon2, lat2;
};

// The segments of one latitude band of a cell row that a due-east land ray
// must test, ordered by the column of their western ends.
struct RayBand {
  std::uint32_t begin = 0, end = 0;  // range in RayIndex's arrays
};

// For the east-going land ray in one cell row: the row's segments, counted
// once (at their western column), split into thin latitude bands so a ray
// reads only the segments that can straddle its latitude.
struct RayIndex {
  static constexpr int kBandsPerRow = 128;
  std::vector<RayBand> bands;  // kBandsPerRow
  std::vector<std::uint8_t> westCol;
  std::vector<float> lon1, lat1, lon2, lat2;
};

// For the nearest-coast search in one cell row: each cell's edge list
// regrouped into a small tree of boxes, so most of the segments are ruled out
// by a box test.
struct NearIndex {
  static constexpr int kFan = 8;
  struct Box {
    float minLon, minLat, maxLon, maxLat;
  };
  struct CellTree {
    std::uint32_t segBegin = 0, segCount = 0;
    // Box levels from the leaves (kFan segments each) up to the top level,
    // which has at most kFan boxes; levels[k] indexes into boxes.
    std::vector<std::uint32_t> levelBegin, levelCount;
  };
  std::vector<CellTree> cells;  // kCellCols, west to east
  std::vector<Box> boxes;
  std::vector<float> lon1, lat1, lon2, lat2;  // segments in tree order
};

// The fine coast of one cell row and the indexes over it.
struct CoastRow {
  std::vector<std::vector<float>> edges;  // per column, lon1, lat1, lon2, lat2 per segment
  RayIndex ray;
  NearIndex near;
};

// Cell rows built on first use: a query reads a few rows around its point,
// so start-up decodes the rings and leaves the segment indexes to the rows
// the game visits. Each row is built once, under its own once flag.
struct CoastRows {
  std::once_flag built[kCellRows];
  CoastRow rows[kCellRows];
};

struct Terrain {
  std::vector<Ring> Fine;
  std::vector<Ring> Coarse;
  std::vector<std::vector<int>> fineCells;    // per cell, ascending indices into Fine
  std::vector<std::vector<int>> coarseCells;  // per cell, ascending indices into Coarse
  // Scratch for RingsIn: the cells searched, rings already taken and the result handed out.
  mutable std::vector<int> cellsBuf;
  mutable std::vector<bool> ringSeen;
  mutable std::vector<const Ring*> ringsBuf;
  std::vector<bool> landFill;  // cell centre deep inside a large ring
  std::unique_ptr<CoastRows> coast = std::make_unique<CoastRows>();
  // Filled on first use: the coast clearance of each cell no coast crosses,
  // and of each sub-cell of the others (see terrain.cpp).
  mutable std::vector<float> cellClear;
  mutable std::vector<std::vector<float>> subClear;

  // The fine coast of cell row r (0 southernmost), built on first use.
  const CoastRow& row(int r) const;
  // The fine coast segments of cell k: lon1, lat1, lon2, lat2 per segment.
  const std::vector<float>& cellEdges(int k) const {
    return row(k / kCellCols).edges[k % kCellCols];
  }
};

// The one shared coastline, built from the embedded blocks on first use.
const Terrain* RealTerrain();
// A coastline from two blocks of rings (used by RealTerrain and by tests).
Terrain BuildTerrain(std::span<const std::uint8_t> fine, std::span<const std::uint8_t> coarse);

// Rings of a little-endian block; short or cut-off blocks give what they hold.
std::vector<Ring> decodeRings(std::span<const std::uint8_t> block);
// Pieces of the edge from ring[j] to ring[j + 1], cut at the 180th meridian.
void coastSegs(const Ring& ring, std::size_t j, std::vector<SegPiece>& out);
// Grid cells covered by a rectangle, row by row from the south, each row from
// the west. A rectangle with minLon > maxLon spans all longitudes.
void cellsForBBox(double minLon, double minLat, double maxLon, double maxLat,
                  std::vector<int>& out);
int cellCol(double lon);
int cellRow(double lat);
inline int cellIndex(double lon, double lat) {
  return cellCol(lon) + cellRow(lat) * kCellCols;
}
bool pointInRing(const Ring& ring, double x, double y);
// Squared distance from the origin to the flat segment a-b, metres.
double segFlatSq(double ax, double ay, double bx, double by);

bool IsLand(const Terrain* t, double lon, double lat);
// Metres to the nearest fine coast segment in the 3 x 3 cells around the
// point; 0 on land, kNoCoast when none.
double LandDist(const Terrain* t, double lon, double lat);
// Land at the point or a fine coast segment strictly within the radius
// (metres, well under a cell); far cheaper than LandDist when the coast lies
// farther.
bool CoastWithin(const Terrain* t, double lon, double lat, double radius);
// Metres along the ray (east, north unit vector) to the first land sample,
// or maxRange.
double RayLandRange(const Terrain* t, double lon, double lat, double east, double north,
                    double maxRange);
// The rings touching the window, each once; a window with minLon > maxLon
// crosses the 180th meridian. The view stays valid until the next call.
std::span<const Ring* const> RingsIn(const Terrain* t, double minLon, double minLat, double maxLon,
                                     double maxLat, bool coarse);
// A water point 150-500 m off the coast in the Calamian search box.
std::optional<Vec2> NearCoastWater(const Terrain* t);

// The plain scans the fast queries must agree with, kept for tests and
// benchmarks.
bool IsLandPlain(const Terrain& t, double lon, double lat);
double LandDistPlain(const Terrain& t, double lon, double lat);

}  // namespace sim
