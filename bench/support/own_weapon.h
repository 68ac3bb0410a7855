// An own weapon put straight into flight, for the step and frame benchmarks.
#pragma once

#include "sim/world.h"

namespace benchsupport {

// A weapon of the kind at pos on the heading (radians from east), guided by
// the target's contact when it has one, else flying for the aim point.
inline void addOwnWeapon(sim::World& w, sim::Kind kind, sim::Vec2 pos, double heading, double depth,
                         double speed, int targetID, sim::Vec2 aim) {
  sim::Entity e;
  e.Kind = kind;
  e.Pos = pos;
  e.Heading = heading;
  e.Speed = speed;
  e.Depth = depth;
  e.Fuel = 1000;
  e.Len = 7;
  e.TargetID = targetID;
  e.LastKnown = aim;
  e.LastFixAt = w.T;
  sim::setCourse(e);
  w.Add(e);
}

}  // namespace benchsupport
