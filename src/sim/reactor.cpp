#include "sim/world.h"

namespace sim {

// Reactor output, battery charge and brownout.
void World::updateReactor() {}

}  // namespace sim
