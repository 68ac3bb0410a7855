#include "sim/world.h"

namespace sim {

// Overwatch nodes on their orbits.
void World::updateOverwatch() {}

// The datalink picture and its dead-reckoned tracks.
void World::updateNetwork() {}

// Places the overwatch nodes of the theatre.
void World::spawnOverwatch() {}

}  // namespace sim
