// Strategic and network-targeted strikes: the ballistic missile's tasking and
// aim point, the KRAIT, the tactical nuclear missile and the ballistic run,
// and what their bursts do to hulls, bases and the own boat. The enemy's
// strike missiles fly and burst through the same code.
#include <algorithm>
#include <optional>
#include <string>

#include "sim/bases.h"
#include "sim/fire.h"
#include "sim/network.h"
#include "sim/weapons.h"

namespace sim {

namespace {

// The KRAIT turns 0.7 rad/s.
constexpr double kKraitTurnRate = 0.7;
constexpr Warhead kKraitWarhead{34, 85, true};

// The tactical missile bursts within 140 m of what it holds and kills
// everything within 430 m.
constexpr double kTacTurnRate = 0.8;
constexpr double kTacBurstM = 140;
constexpr double kTacKillM = 430;

// The ballistic missile runs to its aim point, bursts within 70 m and kills
// within 900 m; a burst within 70 m of a base is named after it.
constexpr double kBallisticTurnRate = 1.4;
constexpr double kBallisticBurstM = 70;
constexpr double kBallisticKillM = 900;
constexpr double kBaseNamingM = 70;

// A nuclear burst alerts every corvette at least this firmly.
constexpr double kNuclearAlertHold = 0.6;
constexpr int kObjectivePoints = 6000;
constexpr double kBlastDamage = 2000;

// The aim point of a network-guided missile: a datalink or own fix on its
// contact, else the dead-reckoned point for a while after the last one.
std::optional<Vec2> netGuidance(const World& w, Entity& e, double deadReckonS) {
  auto it = w.Contacts.find(e.TargetID);
  if (it != w.Contacts.end()) {
    if (auto fix = datalinkFix(w, e, it->second)) return fix;
  }
  if (w.T - e.LastFixAt < deadReckonS) return deadReckoned(w, e);
  return std::nullopt;
}

std::string_view icbmBurstName(Vec2 at) {
  for (const Base& b : BaseTable()) {
    if (Dist(b.Pos, at) <= kBaseNamingM) return b.Name;
  }
  return "AREA";
}

void enemyStrikeBurst(World& w, Vec2 at, double radius, Kind who) {
  damageBases(w, at, radius);
  blastHulls(w, false, at, radius, who);
  enemyHull(w, at, radius);
  w.emit(EventType::ICBMBurst, at, 0, 0, who, "ENEMY STRIKE — BASE HIT");
}

void ballisticBurst(World& w, const Entity& e) {
  const Vec2 at = e.Pos;
  if (e.Strike) return enemyStrikeBurst(w, at, kBallisticKillM, Kind::ICBM);
  damageBases(w, at, kBallisticKillM);
  if (Dist(at, kObjectivePoint) <= kObjectiveRadius) return landStrike(w, at);
  ++w.NukesUsed;
  blastHulls(w, true, at, kBallisticKillM, Kind::ICBM);
  w.emit(EventType::ICBMBurst, at, 0, 0, Kind::ICBM,
         "SLBM BURST — " + std::string(icbmBurstName(at)));
}

// A base strike, own or the enemy's: straight for the fixed point.
void flyGroundTac(World& w, Entity& e) {
  flyCruise(e, Aim(e.Pos, e.LastKnown), kTacTurnRate, kTacFlight.Cruise, kTacFlight.Accel);
  if (Dist(e.Pos, e.LastKnown) <= kTacBurstM) {
    destroy(e);
    if (e.Strike) return enemyStrikeBurst(w, e.Pos, kTacKillM, Kind::TacNuke);
    return nukeDetonate(w, e.Pos);
  }
  if (e.Fuel <= 0) expire(w, e, EventType::Dud, "TAC NUKE SPENT — NO ACQUISITION");
}

}  // namespace

void World::ArmICBMTasking() {
  ICBMArmed = true;
  ICBMTarget = kObjectivePoint;
  ICBMTargetName = kObjectiveName;
  FleetQ.emplace_back("NAVAL COMMAND: STRIKE TASK DELTA");
}

void World::PlayerAimICBM(std::string_view name, double x, double y) {
  ICBMAimSet = true;
  ICBMAim = {x, y};
  ICBMAimName = name;
  std::string msg = name.empty() ? "SLBM AIM — AREA" : "SLBM AIM — " + std::string(name);
  emit(EventType::Tasking, {x, y}, 0, 0, Kind::ICBM, std::move(msg));
}

void updateOTH(World& w, Entity& e) {
  e.Fuel -= kTick;
  double desired = e.Heading;
  if (auto p = netGuidance(w, e, kKraitFlight.DeadReckonS)) desired = Aim(e.Pos, *p);
  if (SeekerHold lock = airLock(w, e, SeekerAperture(Kind::OTH))) desired = Aim(e.Pos, lock.Pos);
  flyCruise(e, desired, kKraitTurnRate, kKraitFlight.Cruise, kKraitFlight.Accel);
  spendOrStrike(w, e, "KRAIT SPENT — NO ACQUISITION", kKraitWarhead);
}

void updateTacNuke(World& w, Entity& e) {
  e.Fuel -= kTick;
  if (e.Ground) return flyGroundTac(w, e);
  double desired = e.Heading;
  if (auto p = netGuidance(w, e, kTacFlight.DeadReckonS)) desired = Aim(e.Pos, *p);
  // The lock distance is measured before this tick's move.
  SeekerHold lock = airLock(w, e, SeekerAperture(Kind::TacNuke));
  if (lock) desired = Aim(e.Pos, lock.Pos);
  flyCruise(e, desired, kTacTurnRate, kTacFlight.Cruise, kTacFlight.Accel);
  if (lock && lock.Dist <= kTacBurstM) {
    destroy(e);
    nukeDetonate(w, e.Pos);
  } else if (e.Fuel <= 0) {
    expire(w, e, EventType::Dud, "TAC NUKE SPENT — NO ACQUISITION");
  }
}

void updateICBM(World& w, Entity& e) {
  e.Fuel -= kTick;
  flyCruise(e, Aim(e.Pos, e.LastKnown), kBallisticTurnRate, kBallisticFlight.Cruise,
            kBallisticFlight.Accel);
  if (Dist(e.Pos, e.LastKnown) <= kBallisticBurstM) {
    destroy(e);
    ballisticBurst(w, e);
  } else if (e.Fuel <= 0) {
    expire(w, e, EventType::Dud, "SLBM OFF COURSE — TARGET MISSED");
  }
}

void nukeDetonate(World& w, Vec2 at) {
  ++w.NukesUsed;
  w.NuclearAlert = true;
  w.emit(EventType::Nuke, at, 0, 0, Kind::TacNuke, "NUCLEAR DETONATION — AREA KILL");
  damageBases(w, at, kTacKillM);
  blastHulls(w, true, at, kTacKillM, Kind::TacNuke);
  if (Dist(w.Player->Pos, at) <= kTacKillM) {
    w.Player->HP = 0;
    w.emit(EventType::HullHit, at, 0, kLethalBlow, Kind::Player, "CAUGHT IN OWN BLAST — BOAT LOST");
  }
  for (const Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != Kind::Corvette) continue;
    double& hold = w.Detect[e->ID];
    hold = std::max(hold, kNuclearAlertHold);
  }
  w.emit(EventType::Detected, at, 0, 0, Kind::Corvette, "ALL ALERTED — NUCLEAR SIGNATURE");
}

void landStrike(World& w, Vec2 at) {
  if (w.ICBMComplete) return;
  w.ICBMComplete = true;
  ++w.NukesUsed;
  w.Score += kObjectivePoints;
  w.emit(EventType::ICBMBurst, at, 0, 0, Kind::ICBM, "KOMPAS DESTROYED");
  blastHulls(w, true, at, kBallisticKillM, Kind::ICBM);
}

void damageBases(World& w, Vec2 at, double radius) {
  ensureBaseDead(w);
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    const Base& b = bases[i];
    if (w.BaseDead[i] || Dist(b.Pos, at) > radius) continue;
    w.BaseDead[i] = true;
    if (w.BaseAim == i) w.BaseAim = -1;
    std::string msg = (b.Friendly ? "BLUE LOST — " : "BASE LOST — ") + std::string(b.Name);
    w.emit(EventType::BaseDead, b.Pos, 0, 0, Kind::None, std::move(msg));
    if (!b.Friendly && w.CampaignOn) w.DeclareWar();
  }
}

void blastHulls(World& w, bool ownSide, Vec2 at, double radius, Kind by) {
  // Sinkings add wrecks to the list; they lie outside the blast's count.
  const std::size_t n = w.Entities.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entity& e = *w.Entities[i];
    if (!e.Alive || Dist(e.Pos, at) > radius) continue;
    if (e.Kind == Kind::Drone) {
      destroy(e);
      w.emit(EventType::Sunk, e.Pos, 0, 0, Kind::Drone, "ENEMY DRONE DESTROYED");
    } else if (IsHull(e.Kind) && ownSide) {
      hitsTarget(w, e, kBlastDamage, by);
    } else if (IsHull(e.Kind)) {
      destroy(e);
      w.emit(EventType::Sunk, e.Pos, 0, 0, e.Kind, "ENEMY STRIKE — HULL LOST");
    }
  }
}

void enemyHull(World& w, Vec2 at, double radius) {
  if (Dist(w.Player->Pos, at) > radius) return;
  w.Player->HP = 0;
  w.emit(EventType::HullHit, at, 0, kLethalBlow, Kind::Player, "ENEMY STRIKE — HULL LOST");
}

}  // namespace sim
