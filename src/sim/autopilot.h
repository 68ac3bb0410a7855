#pragma once

#include "sim/world.h"

namespace sim {

// The demo patrol's helm: the orders a capable captain would give this tick.
Input Autopilot(World& w);

}  // namespace sim
