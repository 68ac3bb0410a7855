#include "sim/world.h"

namespace sim {

// Own contacts and the enemy's hold on the own boat.
void World::updateSonar() {}

}  // namespace sim
