#include "sim/world.h"

namespace sim {

// Rudder and thrust that carry the boat along its planned waypoints.
RouteOrder World::routeSteer() {
  return {};
}

}  // namespace sim
