#include "sim/pace.h"

#include <algorithm>

#include "sim/bases.h"
#include "sim/network.h"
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

// A hull or drone that is neither friendly nor neutral: one that can hurt the
// boat or is worth stopping for.
bool hostileCraft(const Entity& e, bool home) {
  // At a friendly base only warships and drones are a reason to slow down.
  bool counts =
      e.Kind == Kind::Corvette || e.Kind == Kind::Drone || (e.Kind == Kind::Merchant && !home);
  return counts && !e.Friendly && !Neutral(e.Traffic);
}

struct HeldContact {
  const Entity* craft = nullptr;
  const Contact* contact = nullptr;
};

// The hostile craft the boat holds as a contact nearest where it believes it,
// within the radius. A hull the boat has not detected holds nothing.
HeldContact nearestHostileContact(const World& w, double radius) {
  const Entity& own = *w.Player;
  const bool home = inHomeWaters(w, own.Pos.X, own.Pos.Y).has_value();
  HeldContact best;
  double bestD = 0;
  for (const Entity* e : w.Entities) {
    if (!e->Alive || !hostileCraft(*e, home)) continue;
    auto it = w.Contacts.find(e->ID);
    if (it == w.Contacts.end() || !Visible(w, &it->second)) continue;
    const double d = Dist(own.Pos, it->second.Pos);
    if (d > radius || (best.craft && d >= bestD)) continue;
    best = {e, &it->second}, bestD = d;
  }
  return best;
}

}  // namespace

int PaceScale(int index) {
  static constexpr int kScale[kPaceSteps] = {1, 4, 16, 64, 256};
  return kScale[std::clamp(index, 0, kPaceSteps - 1)];
}

PaceHolder PaceHeldBy(const World* w) {
  // Compression only ever runs while the route pilot has the helm.
  if (w == nullptr || w->Player == nullptr || !w->RouteOn) return {"PILOT OFF"};
  if (const Entity* e = nearestHolding(*w, [](const Entity& e) { return weaponOrDecoy(e.Kind); }))
    return {"IN FLIGHT", e};
  if (HeldContact c = nearestHostileContact(*w, threatRadius(*w)); c.craft)
    return {"HOSTILE", c.craft, c.contact};
  return {};
}

}  // namespace sim
