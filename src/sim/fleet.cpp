#include "sim/world.h"

namespace sim {

// The fleet's situation line for the radio, or why it cannot be sent.
std::string World::Sitrep() {
  return {};
}

// The theatre goes to war: the fleet says so on the radio, and a boat with
// its radio down is told at once.
void World::DeclareWar() {
  if (Escalation >= 2) return;
  Escalation = 2;
  FleetQ.emplace_back("FLEET — WAR. QUOTA IS TEN");
  if (!Player || !radioUp()) emit("alert", {}, 0, 0, 0, "WAR DECLARED — QUOTA IS TEN");
  if (nextConvoy > T) nextConvoy = T;
}

}  // namespace sim
