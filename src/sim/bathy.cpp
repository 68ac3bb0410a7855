/*
 * Looks up seabed depth by bilinear interpolation on a 5-arc-minute grid of little-endian int16
 * depths. Row 0 is at 90 N and column 0 at 0 E. The grid's last column wraps round to column 0.
 */
#include "sim/bathy.h"

#include <algorithm>
#include <cmath>

#include "embedded/depth_grid.h"

namespace sim {

namespace {

constexpr double kNodesPerDeg = 12;
// The southernmost latitude read: row 2159 lies at 89 55' S, so the pole
// itself is read from the last two rows.
constexpr double kSouthLimit = -89.9;

// Each node is two bytes, low byte first, read as a signed 16-bit value.
double node(std::span<const std::uint8_t> grid, int row, int col) {
  const std::size_t at = (std::size_t(row) * kBathyCols + std::size_t(col)) * 2;
  return static_cast<std::int16_t>(grid[at] | grid[at + 1] << 8);
}

}  // namespace

double sampleBathy(std::span<const std::uint8_t> grid, double lon, double lat) {
  if (grid.size() < kBathyBytes || !std::isfinite(lon) || !std::isfinite(lat)) return kDefaultDepth;
  lat = std::clamp(lat, kSouthLimit, 90.0);
  if (lon < 0) lon += 360;
  lon = std::fmod(lon, 360);
  const double y = (90 - lat) * kNodesPerDeg, x = lon * kNodesPerDeg;
  // The row is clamped to rows-2 so that r+1 still names a row. At lat 12.2, y = 77.8*12 = 933.6,
  // which gives r = 933 and fy = 0.6.
  const int r = std::clamp(static_cast<int>(std::floor(y)), 0, kBathyRows - 2);
  const double xFloor = std::floor(x);
  // The double modulo maps any negative column into range. At lon 119.3, x = 1431.6, which gives c
  // = 1431 and fx = 0.6.
  const int c = ((static_cast<int>(xFloor) % kBathyCols) + kBathyCols) % kBathyCols;
  const int c1 = (c + 1) % kBathyCols;
  const double fy = y - r, fx = x - xFloor;
  const double nw = node(grid, r, c), ne = node(grid, r, c1);
  const double sw = node(grid, r + 1, c), se = node(grid, r + 1, c1);
  return (1 - fx) * (nw * (1 - fy) + sw * fy) + fx * (ne * (1 - fy) + se * fy);
}

double sampleBathy(double lon, double lat) {
  return sampleBathy(embedded::depth_grid(), lon, lat);
}

}  // namespace sim
