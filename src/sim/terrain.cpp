#include "sim/terrain.h"

namespace sim {

const Terrain* RealTerrain() {
  static const Terrain terrain;
  return &terrain;
}

}  // namespace sim
