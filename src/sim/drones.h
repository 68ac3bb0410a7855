// Enemy surveillance drones over their bases, and the missile strikes a
// drone's fix on the own boat lets their base launch.
#pragma once

#include "sim/world.h"

namespace sim {

// Announces the first drone fix on the boat, once per patrol.
void noteDroneWatch(World& w);
// Whether the enemy base the drone circles has been destroyed.
bool droneBaseDead(World& w, const Entity& drone);
// A live drone whose home point lies near the point; nullptr when none.
Entity* droneAt(const World& w, Vec2 point);
// A strike from one base at another; false when the target is out of reach.
bool launchEnemyStrike(World& w, Vec2 from, Vec2 to);

}  // namespace sim
