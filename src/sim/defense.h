// Torpedo defence: what the boat can hear coming at it.
#pragma once

#include <span>

#include "sim/world.h"

namespace sim {

// Enemy torpedoes within hearing of the own boat, nearest first (in the order
// they were launched at equal ranges); the hearing radius shrinks as the plant
// browns out. A view of the world's inbound list, refilled by each call.
std::span<Entity* const> IncomingTorpedoes(World& w);
// The first of that list, without refilling it: for the displays, which only
// read the world. nullptr when none is heard or there is no own boat.
const Entity* NearestIncomingTorpedo(const World& w);

}  // namespace sim
