#include "sim/world.h"

namespace sim {

// Drops an acoustic decoy astern.
void World::DeployDecoy() {}

// A corvette's homing torpedo, fired at the own boat.
void World::launchEnemyTorpedo(Entity&) {}

// An enemy torpedo homing on the own boat or on a decoy.
void World::updateEnemyTorpedo(Entity&) {}

}  // namespace sim
