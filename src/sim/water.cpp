#include "sim/world.h"

namespace sim {

// The drifting thermocline and the own wake.
void World::updateWater() {}

}  // namespace sim
