#include "sim/world.h"

namespace sim {

// Enemy strike windows and launches.
void World::updateEnemyStrikes() {}

// Enemy surveillance drones on their patrol orbits.
void World::updateEnemyDrones() {}

}  // namespace sim
