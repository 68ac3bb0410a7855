#include "sim/bases.h"

#include "sim/world.h"

namespace sim {

std::span<const Base> BaseTable() {
  static constexpr Base kBases[] = {
      {"TENDER FRONT", {119.3, 12.2}, true, 1},    {"SUBIC BAY", {120.23, 14.79}, true, 0},
      {"APRA HARBOR", {144.65, 13.44}, true, 0},   {"YOKOSUKA", {139.67, 35.29}, true, 0},
      {"PEARL HARBOR", {-157.95, 21.35}, true, 0}, {"TENDER WESTPAC", {145.0, 12.0}, true, 1},
      {"TENDER NORTH", {119.22, 13.0}, true, 1},   {"CORON", {120.014, 12.057}, false, 0},
      {"SCS PICKET", {119.6, 12.55}, false, 1},    {"PALAWAN STAGING", {119.18, 12.2}, false, 1},
      {"TENDER LAGONA", {119.3, 12.25}, true, 1},  {"MARIANAS STAGING", {144.92, 12.0}, false, 1},
      {"TENDER OAHU", {-157.95, 20.93}, true, 1},  {"OAHU STAGING", {-157.95, 20.85}, false, 1},
  };
  return kBases;
}

// Resupply for a boat moored at a friendly base.
void World::updateBases() {}

}  // namespace sim
