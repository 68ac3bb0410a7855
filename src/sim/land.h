// World-level helpers on the coastline: hulls slide along the shore instead of
// running onto it, and the coast masks the own boat from enemy sensors.
#pragma once

#include "sim/geo.h"

namespace sim {

struct World;

// The position a hull moving from old to new may take: the new one when it
// stays clear of the coast, else the move along one axis that does, else old.
Vec2 slideOnLand(const World& w, Vec2 oldPos, Vec2 newPos);
// Factor 0.55..1 on the enemy's detection range of the own boat: the coast's
// clutter hides a boat close inshore.
double littoralMask(const World& w);

}  // namespace sim
