#pragma once

#include "sim/geo.h"

namespace sim {

// Closest point of approach between the own boat and a target, both on
// straight courses at constant velocity.
struct CPA {
  Vec2 Pos;     // the target's position at closest approach
  double Dist;  // separation at closest approach, metres
  double T;     // seconds from now; negative when the closest point is past
};

CPA SolveCPA(Vec2 ownPos, Vec2 ownVel, Vec2 tgtPos, Vec2 tgtVel);

}  // namespace sim
