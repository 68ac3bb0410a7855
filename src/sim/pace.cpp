#include "sim/pace.h"

#include <algorithm>

#include "sim/bases.h"
#include "sim/theaters.h"
#include "sim/world.h"

namespace sim {

namespace {

// Hostile hulls hold compression within this range; on a transit leg only
// close ones do, so the long passages can still be run fast.
constexpr double kThreatRadiusM = 25'000;
constexpr double kTransitThreatRadiusM = 8'000;

bool weaponOrDecoy(Kind k) {
  switch (k) {
    case Kind::Torpedo:
    case Kind::SCTorpedo:
    case Kind::Storm:
    case Kind::DepthCharge:
    case Kind::Inbound:
    case Kind::Decoy:
    case Kind::OTH:
    case Kind::TacNuke:
    case Kind::ICBM:
    case Kind::Interceptor:
      return true;
    default:
      return false;
  }
}

// The living entity nearest the boat among those the test picks; nullptr for none.
template <class Holds>
const Entity* nearestHolding(const World& w, Holds holds) {
  const Entity* best = nullptr;
  double bestD = 0;
  for (const Entity* e : w.Entities) {
    if (!e->Alive || !holds(*e)) continue;
    double d = Dist(w.Player->Pos, e->Pos);
    if (!best || d < bestD) best = e, bestD = d;
  }
  return best;
}

double threatRadius(const World& w) {
  bool transit = w.CampaignOn && w.ActiveLeg().Quota == 0;
  return transit ? kTransitThreatRadiusM : kThreatRadiusM;
}

const Entity* nearestHostile(const World& w, double radius) {
  const Entity& own = *w.Player;
  // At a friendly base only warships are a reason to slow down.
  bool home = inHomeWaters(w, own.Pos.X, own.Pos.Y).has_value();
  return nearestHolding(w, [&](const Entity& e) {
    bool counts = e.Kind == Kind::Corvette || (e.Kind == Kind::Merchant && !home);
    return counts && !e.Friendly && !Neutral(e.Traffic) && Dist(own.Pos, e.Pos) <= radius;
  });
}

}  // namespace

int PaceScale(int index) {
  static constexpr int kScale[kPaceSteps] = {1, 4, 16, 64, 256};
  return kScale[std::clamp(index, 0, kPaceSteps - 1)];
}

PaceHolder PaceHeldBy(const World* w) {
  // Compression only ever runs while the route pilot has the helm.
  if (w == nullptr || w->Player == nullptr || !w->RouteOn) return {"PILOT OFF"};
  const double radius = threatRadius(*w);
  if (const Entity* e = nearestHolding(*w, [](const Entity& e) { return weaponOrDecoy(e.Kind); }))
    return {"IN FLIGHT", e, radius};
  if (const Entity* e = nearestHostile(*w, radius)) return {"HOSTILE", e, radius};
  return {"", nullptr, radius};
}

}  // namespace sim
