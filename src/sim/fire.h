// Fire control: target designation and the launch orders.
#pragma once

#include "sim/world.h"

namespace sim {

// A contact the own boat may designate: not friendly, not neutral traffic,
// and held either as a live track or as a dead-reckoned blind one.
bool eligibleTarget(const World& w, const Contact& c);

}  // namespace sim
