#include <algorithm>
#include <vector>

#include "sim/fire.h"
#include "sim/network.h"
#include "sim/world.h"

namespace sim {

bool eligibleTarget(const World& w, const Contact& c) {
  if (c.Friendly || c.Traffic.Neutral()) return false;
  return Visible(w, &c) || Blind(w, &c);
}

// Steps the designation to the next eligible contact outward in range,
// wrapping from the farthest back to the nearest.
void World::CycleTarget() {
  BaseAim = -1;
  std::vector<const Contact*> order;
  for (const auto& [id, c] : Contacts) {
    if (eligibleTarget(*this, c)) order.push_back(&c);
  }
  if (order.empty()) {
    SelTarget = -1;
    return;
  }
  std::ranges::stable_sort(order, {}, &Contact::Range);
  auto it = std::ranges::find(order, SelTarget, &Contact::ID);
  SelTarget =
      it == order.end() ? order.front()->ID : order[(it - order.begin() + 1) % order.size()]->ID;
}

// Launches the selected weapon at the designated target.
void World::FireWeapon() {}

// All weapons and charges in flight.
void World::updateWeapons() {}

}  // namespace sim

namespace sim {

int World::DesignateNear(double x, double y, double radius) const {
  int best = -1;
  double bound = radius;
  for (const auto& [id, c] : Contacts) {
    if (!eligibleTarget(*this, c)) continue;
    double d = Dist({x, y}, c.Pos);
    if (d < bound) bound = d, best = c.ID;
  }
  return best;
}

}  // namespace sim
