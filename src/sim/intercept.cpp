/*
 * Guides interceptors onto inbound nuclear strikes. NearestInbound picks the target at launch, and
 * each tick updateInterceptor re-aims at that ID, flies, then resolves a kill or spent fuel.
 */
#include "sim/weapons.h"

namespace sim {

namespace {

// The interceptor's hypersonic dash.
constexpr double kInterceptorTurn = 1.6;  // rad/s
constexpr double kInterceptorKill = 150;  // m: the kill vehicle's reach

bool liveStrike(const Entity* e) {
  return e && e->Alive && e->Strike;
}

}  // namespace

// Only live strike TacNukes and ICBMs count. Player is dereferenced, so a boat must exist.
Entity* World::NearestInbound() const {
  Entity* nearest = nullptr;
  double best = 0;
  for (Entity* e : Entities) {
    if (!e->Alive || !e->Strike || (e->Kind != Kind::TacNuke && e->Kind != Kind::ICBM)) continue;
    double d = Dist(Player->Pos, e->Pos);
    if (!nearest || d < best) nearest = e, best = d;
  }
  return nearest;
}

// A lost target leaves the interceptor holding its heading. The kill test comes before the fuel
// test, so a hit on the last tick still counts and destroys both.
void World::updateInterceptor(Entity& interceptor) {
  interceptor.Fuel -= kTick;
  Entity* target = Ent(interceptor.TargetID);
  if (!liveStrike(target)) target = nullptr;
  const double desired = target ? Aim(interceptor.Pos, target->Pos) : interceptor.Heading;
  flyCruise(interceptor, desired, kInterceptorTurn, kInterceptorFlight.Cruise,
            kInterceptorFlight.Accel);
  if (target && Dist(interceptor.Pos, target->Pos) <= kInterceptorKill) {
    interceptor.Alive = target->Alive = false;
    emit(EventType::Intercept, interceptor.Pos, 0, 0, Kind::Interceptor,
         "INTERCEPT — INBOUND DESTROYED");
  } else if (interceptor.Fuel <= 0) {
    interceptor.Alive = false;
    emit(EventType::Dud, interceptor.Pos, 0, 0, Kind::Interceptor, "INTERCEPTOR SPENT");
  }
}

}  // namespace sim
