// Small coastlines built in code, in the block layout the program ships.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/terrain.h"

namespace sim::testing_coast {

inline std::vector<std::uint8_t> block(const std::vector<Ring>& rings) {
  std::vector<std::uint8_t> out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto putF = [&](double v) {
    const float f = static_cast<float>(v);
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(bits);
  };
  put32(static_cast<std::uint32_t>(rings.size()));
  for (const Ring& r : rings) {
    put32(static_cast<std::uint32_t>(r.size()));
    for (Vec2 p : r) putF(p.X), putF(p.Y);
  }
  return out;
}

// A closed clockwise box.
inline Ring box(double minLon, double minLat, double maxLon, double maxLat) {
  return {{minLon, minLat}, {minLon, maxLat}, {maxLon, maxLat}, {maxLon, minLat}, {minLon, minLat}};
}

// Fine and coarse sets alike.
inline Terrain terrainOf(const std::vector<Ring>& rings) {
  return BuildTerrain(block(rings), block(rings));
}

}  // namespace sim::testing_coast
