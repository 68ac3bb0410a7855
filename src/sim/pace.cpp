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

bool anyInFlight(const World& w) {
  return std::ranges::any_of(w.Entities,
                             [](const Entity* e) { return e->Alive && weaponOrDecoy(e->Kind); });
}

bool hostileNear(const World& w) {
  const Entity& own = *w.Player;
  bool transit = w.CampaignOn && w.ActiveLeg().Quota == 0;
  double radius = transit ? kTransitThreatRadiusM : kThreatRadiusM;
  // At a friendly base only warships are a reason to slow down.
  bool home = inHomeWaters(w, own.Pos.X, own.Pos.Y).has_value();
  return std::ranges::any_of(w.Entities, [&](const Entity* e) {
    bool counts = e->Kind == Kind::Corvette || (e->Kind == Kind::Merchant && !home);
    return counts && e->Alive && !e->Friendly && !Neutral(e->Traffic) &&
           Dist(own.Pos, e->Pos) <= radius;
  });
}

}  // namespace

int PaceScale(int index) {
  static constexpr int kScale[kPaceSteps] = {1, 4, 16, 64, 256};
  return kScale[std::clamp(index, 0, kPaceSteps - 1)];
}

std::string_view PaceHold(const World* w) {
  // Compression only ever runs while the route pilot has the helm.
  if (w == nullptr || w->Player == nullptr || !w->RouteOn) return "PILOT OFF";
  if (anyInFlight(*w)) return "IN FLIGHT";
  if (hostileNear(*w)) return "HOSTILE";
  return "";
}

}  // namespace sim
