// The demo patrol's helm: a captain who sees what the player sees (contacts,
// plus the charges and inbound weapons the warning systems report) and gives
// the orders of one tick. Keeps no state; the only thing it changes in the
// world is the designated target.
#pragma once

#include "sim/world.h"

namespace sim {

// steerAutopilot, then an interceptor at an inbound strike within reach.
Input Autopilot(World& w);
// Evade charges, sail a transit, go home to rearm or hunt, in that order; on
// the way to a tender the helm steers round land and shoal water.
Input steerAutopilot(World& w);
// The hostile merchant most worth chasing; nullptr when none is held well enough.
const Contact* autoPickTarget(const World& w);
// Sets Fire and Weapon when the slot the modes call for has a shot at the contact.
void queueConsoleShot(const World& w, Input& in, const Contact& c, bool missileMode,
                      bool runnerMode);
// Lead pursuit: aims where the contact will be after the run at the assumed
// closing speed.
double autoInterceptHeading(const Entity& own, const Contact& c);

}  // namespace sim
