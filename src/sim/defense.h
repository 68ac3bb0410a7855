// Torpedo defence: what the boat can hear coming at it.
#pragma once

#include <vector>

#include "sim/world.h"

namespace sim {

// Enemy torpedoes within hearing of the own boat, nearest first; the hearing
// radius shrinks as the plant browns out. A fresh list each call.
std::vector<Entity*> IncomingTorpedoes(const World& w);

}  // namespace sim
