#include "sim/world.h"

namespace sim {

// Escorts, hunter-killers and their depth charges.
void World::updateCorvettes() {}

}  // namespace sim
