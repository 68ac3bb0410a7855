#include "sim/world.h"

namespace sim {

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

// An own interceptor climbing to meet an inbound strike.
void World::updateInterceptor(Entity&) {}

}  // namespace sim
