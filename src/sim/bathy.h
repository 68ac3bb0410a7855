// The global depth grid: 2160 rows x 4320 columns of 5-arc-minute depths.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

inline constexpr int kBathyRows = 2160;
inline constexpr int kBathyCols = 4320;
inline constexpr std::size_t kBathyBytes = std::size_t{kBathyRows} * kBathyCols * 2;
// The depth everywhere when the grid is missing or cut short.
inline constexpr double kDefaultDepth = 4000;

// Grid depth in metres at any point, bilinear between the four nodes around it.
double sampleBathy(double lon, double lat);
// The same on a given grid block (int16 little-endian, row 0 at 90 N, column 0
// at 0 E); a block too short to be a whole grid reads kDefaultDepth.
double sampleBathy(std::span<const std::uint8_t> grid, double lon, double lat);

}  // namespace sim
