#include <algorithm>
#include <cmath>

#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim {

namespace {

// A pin counts as reached inside 62 m whatever its bearing, and inside 800 m
// once it has fallen abeam, so an overshooting boat does not turn back for it.
constexpr double kPinReachedM = 62;
constexpr double kPinPassedM = 800;
constexpr double kPilotGain = 2.2;  // rudder per radian of heading error
// The planner samples a leg every 400 m for land and for water under 50 m.
constexpr double kLegSampleM = 400;
constexpr double kShallowM = 50;

}  // namespace

bool World::routePinDone(const Entity& e, Vec2 pin) const {
  double d = Dist(e.Pos, pin);
  if (d >= kPinPassedM) return false;
  if (d < kPinReachedM) return true;
  return std::abs(normAngle(Aim(e.Pos, pin) - e.Heading)) >= kPi / 2;
}

// Rudder and thrust that carry the boat along its planned waypoints; past the
// last pin there is nothing to steer for.
RouteLook World::routeLookAhead() const {
  if (!RouteOn || Route.empty()) return {};
  int leg = std::max(RouteLeg, 0);
  int pins = static_cast<int>(Route.size());
  if (leg < pins && routePinDone(*Player, Route[leg])) ++leg;
  while (leg < pins && !IsFinite(Route[leg])) ++leg;  // never steer for no place
  if (leg >= pins) return {.Engaged = true, .Leg = leg};
  double error = normAngle(Aim(Player->Pos, Route[leg]) - Player->Heading);
  return {.Engaged = true,
          .Leg = leg,
          .Order = {.Rudder = clamp(kPilotGain * error, -1, 1), .Thrust = 1}};
}

RouteOrder World::routeSteer() {
  RouteLook look = routeLookAhead();
  if (!look.Engaged) {
    RouteOn = false;
    return {};
  }
  RouteLeg = look.Leg;
  if (RouteLeg >= static_cast<int>(Route.size())) {
    RouteOn = false;
    RouteAllStop = true;
  }
  return look.Order;
}

void World::ApplyRoutePilot(Input& in) {
  if (!RouteOn) return;
  RouteOrder order = routeSteer();
  in.Rudder = order.Rudder;
  in.Thrust = order.Thrust;
}

double World::FlankMPS() const {
  return reactorMaxSpeed();
}

bool World::LegShallow(Vec2 from, Vec2 to) const {
  if (Terrain == nullptr || !IsFinite(from) || !IsFinite(to)) return false;
  int n = std::max(1, static_cast<int>(std::ceil(Dist(from, to) / kLegSampleM)));
  for (int i = 0; i <= n; ++i) {
    Vec2 p = Approach(from, to, static_cast<double>(i) / n);
    if (floorAt(*this, p) < kShallowM) return true;  // land reads as a floor of 0
  }
  return false;
}

}  // namespace sim
