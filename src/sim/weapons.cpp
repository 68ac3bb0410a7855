#include "sim/world.h"

namespace sim {

// All weapons and charges in flight.
void World::updateWeapons() {}

}  // namespace sim
