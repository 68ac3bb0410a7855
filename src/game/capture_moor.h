// The mooring capture: a battle-worn boat coming back into the anchorage.
#pragma once

#include "sim/world.h"

namespace game {

// The own boat 300 m east of TENDER FRONT at 50 m, making 3 m/s, its hull
// at 55 and its magazines all but empty: the HUD shows the mooring procedure.
void moorScene(sim::World& w);

}  // namespace game
