#include "sim/schedule.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "sim/bases.h"
#include "sim/campaign.h"
#include "sim/enemies.h"
#include "sim/seafloor.h"
#include "sim/theaters.h"
#include "sim/traffic.h"

namespace sim {

namespace {

constexpr Vec2 kFirstLegLane{119.26, 12.2};
constexpr std::string_view kFirstStaging = "PALAWAN STAGING";
constexpr std::string_view kSecondTender = "TENDER LAGONA";
constexpr std::string_view kPatrolLane = "PATROL LANE";

// Shuttle runs and convoy hulls.
constexpr double kConvoyMerchantHP = 40, kConvoyMerchantLen = 155, kConvoyMerchantNoise = 1300;
constexpr double kShipSpeed = 7;  // m/s of every merchant and escort under way
constexpr double kHunterSpeed = 7.5;
constexpr double kShuttleArrive = 600;  // m from an end that counts as there

// Ships come in from the side of the lane away from the boat.
constexpr double kLaneEnd = 5000;      // m north or south of the lane: the shuttle ends
constexpr double kEntryOffset = 8000;  // m out, at first
constexpr double kEntryStep = 4000;    // moved out while the boat lurks this near
constexpr double kEntryMax = 16000;
constexpr double kEntryClear = 6000;  // m the boat must keep off the entry

// The timers, in seconds.
constexpr double kNotYetS = 30;  // a decision that cannot be taken looks again after this
constexpr double kConvoyBaseS = 150, kConvoySpreadS = 120, kConvoyAlertShare = 0.45;
constexpr double kConvoyFullS = 90;
constexpr int kConvoyCap = 12;  // hostile shuttling merchants before convoys wait
constexpr double kBlueBaseS = 240, kBlueSpreadS = 200, kBlueFullS = 150;
constexpr int kBlueCap = 8;
constexpr double kHKBaseS = 380, kHKSpreadS = 220, kHKAlertShare = 0.5;

// A convoy: four merchants abreast and up to two escorts, fewer when four
// hostile escorts are already at sea.
constexpr int kConvoyShips = 4;
constexpr int kEscortMax = 2;
constexpr int kEscortsAtSeaCap = 4;
constexpr double kEscortStayS = 720, kEscortStaySpreadS = 240;

// Hunter-killers: three out at once, seven hostile corvettes in all, a pair
// only when the alert is high.
constexpr int kHuntersOut = 3;
constexpr int kCorvettesOut = 7;
constexpr double kPairAlert = 0.8;
constexpr int kHuntSinkings = 2;  // the boat must have drawn this much blood first
constexpr double kHunterStayS = 1200;

// Blue merchants wait at home a while before their first run.
constexpr double kBlueWaitS = 15, kBlueWaitSpreadS = 45;
// Shuttle waits at the far end and at home.
constexpr double kFarWaitS = 90, kHomeWaitS = 120, kWaitSpreadS = 120;

// Two friendly corvettes screen the blue merchants, on either side.
constexpr int kScreenSize = 2;
constexpr double kScreenEastOdd = -680, kScreenEastEven = 520, kScreenNorth = 240;

enum CycleStage { kOutbound = 0, kAtFar = 1, kInbound = 2, kAtHome = 3 };

int baseOrFirst(std::string_view name) {
  return std::max(baseIndex(name), 0);
}

bool isMerchant(const Entity* e) {
  return e->Alive && e->Kind == Kind::Merchant;
}

bool isCorvette(const Entity* e) {
  return e->Alive && e->Kind == Kind::Corvette;
}

template <class Pred>
int countLive(const World& w, Pred pred) {
  return static_cast<int>(std::ranges::count_if(w.Entities, pred));
}

int hostileCycling(const World& w) {
  return countLive(w, [](const Entity* e) {
    return isMerchant(e) && e->Cycling && !e->Friendly && !Neutral(e->Traffic);
  });
}

bool atWar(const World& w) {
  return w.Escalation >= 2;
}

// Sinkings that count toward the hunters' release: the campaign's on the
// first leg, the leg's own later.
int legSinkings(const World& w) {
  return w.LegIndex == 0 ? w.SunkQuota : w.LegSunk;
}

void headFor(Entity& e, Vec2 target, double speed) {
  e.Heading = Aim(e.Pos, target);
  e.Speed = speed;
  setCourse(e);
}

// A shuttle's next stage: under way for an end, or stopped there a while.
void sailFor(Entity& e, int stage, Vec2 end) {
  e.CycStage = stage;
  e.DockPos = end;
  headFor(e, end, kShipSpeed);
}

void waitAt(World& w, Entity& e, int stage, double wait) {
  e.CycStage = stage;
  e.Speed = 0;
  e.Vel = {};
  e.RelaunchAt = w.T + wait + kWaitSpreadS * w.rnd();
}

void enemyMerchantIn(World& w, Vec2 pos, const LaneEntry& lane) {
  Entity& m = w.Add(newMerchant(pos, false));
  sailIn(m, lane.Far, lane.Home);
}

// Sails when there is room at sea, else waits the longer; the delay to the
// next decision.
double sailIfRoom(World& w, bool room, void (*launch)(World&), double delay, double fullWait) {
  if (!room) return delay + fullWait;
  launch(w);
  return delay;
}

// One end of a blue run: a base, or the lane point of a later leg.
struct RunEnd {
  int base = -1;
  Vec2 pos;
};

RunEnd baseEnd(int idx) {
  return {idx, BaseTable()[idx].Pos};
}

}  // namespace

Entity newMerchant(Vec2 pos, bool blue) {
  Entity m;
  m.Kind = Kind::Merchant;
  m.Pos = pos;
  m.HP = kConvoyMerchantHP;
  m.Len = kConvoyMerchantLen;
  m.Noise = kConvoyMerchantNoise;
  m.Speed = kShipSpeed;
  m.Friendly = blue;
  m.Traffic = blue ? Traffic::Blue : Traffic::None;
  return m;
}

Vec2 fightLane(const World& w) {
  if (w.LegIndex == 0) return kFirstLegLane;
  const Leg leg = w.ActiveLeg();
  return {leg.LaneLon, leg.LaneLat};
}

LaneEntry patrolEntry(const World& w, Vec2 lane) {
  double side = 1;
  if (w.Player) {
    const Vec2 own = w.Player->Pos;
    if (Dist(own, Shift(lane, 0, kLaneEnd)) < Dist(own, Shift(lane, 0, -kLaneEnd))) side = -1;
  }
  double offset = kEntryOffset;
  Vec2 entry = Shift(lane, 0, offset * side);
  while (w.Player && Dist(w.Player->Pos, entry) < kEntryClear && offset < kEntryMax) {
    offset = std::min(offset + kEntryStep, kEntryMax);
    entry = Shift(lane, 0, offset * side);
  }
  return {entry, Shift(lane, 0, kLaneEnd * side), Shift(lane, 0, -kLaneEnd * side)};
}

Staging enemyStaging(const World& w) {
  const auto bases = BaseTable();
  int idx = baseIndex(kFirstStaging);
  if (idx < 0) idx = static_cast<int>(bases.size()) - 1;
  Staging s{idx, kFirstLegLane};
  if (w.LegIndex == 0) return s;
  const Leg leg = w.ActiveLeg();
  if (const int own = baseIndex(leg.Staging); own >= 0) s.Base = own;
  if (leg.Quota > 0) s.Point = {leg.LaneLon, leg.LaneLat};
  return s;
}

std::optional<Pier> warPier(World& w) {
  const Staging s = enemyStaging(w);
  const auto bases = BaseTable();
  if (BaseAliveIdx(w, s.Base)) return Pier{bases[s.Base].Name, bases[s.Base].Pos};
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly && BaseAliveIdx(w, i)) return Pier{kPatrolLane, s.Point};
  }
  return std::nullopt;
}

Vec2 waterOrBase(const World& w, Vec2 p, Vec2 fallback) {
  return w.Terrain && IsLandAt(w, p) ? fallback : p;
}

void scheduleEnemyConvoy(World& w) {
  if (!atWar(w)) {
    w.nextConvoy = w.clockAfter(kNotYetS);
    return;
  }
  const double u = w.rnd();
  const double delay = (1 - kConvoyAlertShare * w.Alert) * (kConvoyBaseS + kConvoySpreadS * u);
  w.nextConvoy =
      w.T + sailIfRoom(w, hostileCycling(w) < kConvoyCap, launchEnemyConvoy, delay, kConvoyFullS);
}

void launchEnemyConvoy(World& w) {
  const auto pier = warPier(w);
  if (!pier) return;
  const int escortsOut =
      countLive(w, [](const Entity* e) { return isCorvette(e) && !e->Friendly && !e->Hunter; });
  const int escorts = std::clamp(kEscortsAtSeaCap - escortsOut, 0, kEscortMax);
  const LaneEntry lane = patrolEntry(w, fightLane(w));
  int leadID = 0;
  Vec2 lead;
  for (int j = 0; j < kConvoyShips; ++j) {
    const double u1 = w.rnd(), u2 = w.rnd();
    const Vec2 p = Shift(lane.Entry, (u1 - 0.5) * 500 - 240 + 240 * j, (u2 - 0.5) * 260);
    Entity& m = w.Add(newMerchant(waterOrBase(w, p, lane.Entry), false));
    sailIn(m, lane.Far, lane.Home);
    if (j == 0) leadID = m.ID, lead = m.Pos;
  }
  for (int j = 0; j < escorts; ++j) {
    const double u = w.rnd();
    const Vec2 p = waterOrBase(w, Shift(lead, (u - 0.5) * 400, 320 + 220 * j), lead);
    Entity c = newCorvette(w, j, p);
    c.HomeID = leadID;
    headFor(c, lane.Far, kShipSpeed);
    c.DespawnAt = w.T + kEscortStayS + kEscortStaySpreadS * w.rnd();
    w.Add(c);
  }
  char msg[96];
  std::snprintf(msg, sizeof msg, "CONVOY %d MERCHANTS %d ESCORTS — %.*s", kConvoyShips, escorts,
                static_cast<int>(pier->Name.size()), pier->Name.data());
  w.emit(EventType::ConvoyOut, lane.Entry, 0, 0, Kind::Merchant, msg);
}

void spawnTensionPair(World& w) {
  const auto pier = warPier(w);
  if (!pier) return;
  const LaneEntry lane = patrolEntry(w, fightLane(w));
  for (int i = 0; i < 2; ++i) {
    const double u = w.rnd();
    enemyMerchantIn(
        w, waterOrBase(w, Shift(lane.Entry, 480 * i - 240, (u - 0.5) * 200), lane.Entry), lane);
  }
  w.emit(EventType::ConvoyOut, lane.Entry, 0, 0, Kind::Merchant,
         "CONVOY 2 MERCHANTS 0 ESCORTS — " + std::string(pier->Name));
}

void sailIn(Entity& ship, Vec2 far, Vec2 home) {
  ship.Cycling = true;
  ship.CycleFar = far;
  ship.CycleHome = home;
  ship.RelaunchAt = 0;
  ship.DespawnAt = 0;
  sailFor(ship, kOutbound, far);
}

int countBlueCycling(const World& w) {
  return countLive(w, [](const Entity* e) {
    return isMerchant(e) && e->Cycling && e->Friendly && !Neutral(e->Traffic);
  });
}

void scheduleBlueRun(World& w) {
  const double u = w.rnd();
  const double delay = kBlueBaseS + kBlueSpreadS * u;
  w.nextFriend =
      w.T + sailIfRoom(w, countBlueCycling(w) < kBlueCap, launchBlueCycle, delay, kBlueFullS);
}

void launchBlueCycle(World& w) {
  RunEnd a = baseEnd(baseOrFirst(kFirstHome)), b = baseEnd(baseOrFirst(kSecondTender));
  if (const Leg leg = w.ActiveLeg(); w.LegIndex != 0 && baseIndex(leg.Home) >= 0) {
    a = baseEnd(baseIndex(leg.Home));
    b = {-1, {leg.LaneLon, leg.LaneLat}};
  }
  if (w.rnd() < 0.5) std::swap(a, b);
  // The run departs from a base that stands: the other end if need be.
  if (!BaseAliveIdx(w, a.base)) {
    if (!BaseAliveIdx(w, b.base)) return;
    std::swap(a, b);
  }
  const double u1 = w.rnd(), u2 = w.rnd();
  const Vec2 p = Shift(a.pos, (u1 - 0.5) * 500, (u2 - 0.5) * 300 + 180);
  Entity m = newMerchant(waterOrBase(w, p, a.pos), true);
  m.DockPos = a.pos;
  m.Cycling = true;
  m.CycleHome = a.pos;
  m.CycleFar = b.pos;
  m.CycStage = kAtHome;
  m.RelaunchAt = w.T + kBlueWaitS + kBlueWaitSpreadS * w.rnd();
  m.DespawnAt = 0;
  m.Speed = 0;
  m.Vel = {};
  w.Add(m);
  const std::string_view name = BaseTable()[a.base].Name;
  w.emit(EventType::BlueOut, a.pos, 0, 0, Kind::Merchant, "BLUE AWAY — " + std::string(name));
}

void scheduleHunterKiller(World& w) {
  if (!atWar(w) || legSinkings(w) < kHuntSinkings) {
    w.nextHK = w.clockAfter(kNotYetS);
    return;
  }
  const int hunters =
      countLive(w, [](const Entity* e) { return isCorvette(e) && !e->Friendly && e->Hunter; });
  const int corvettes = countLive(w, [](const Entity* e) { return isCorvette(e) && !e->Friendly; });
  int n = std::min(kCorvettesOut - corvettes, kHuntersOut - hunters);
  const auto pier = n > 0 ? warPier(w) : std::nullopt;
  if (pier) {
    const Vec2 lane = fightLane(w);
    const Vec2 entry = patrolEntry(w, lane).Entry;
    n = std::min(n, w.Alert > kPairAlert ? 2 : 1);
    for (int i = 0; i < n; ++i) {
      const double u = w.rnd();
      const Vec2 p = waterOrBase(w, Shift(entry, (u - 0.5) * 420, -260 - 240 * i), entry);
      Entity c = newCorvette(w, i, p);
      c.Friendly = false;
      c.Hunter = true;
      c.DespawnAt = w.clockAfter(kHunterStayS);
      c.RelaunchAt = 0;
      headFor(c, lane, kHunterSpeed);
      const Entity& out = w.Add(c);
      w.emit(EventType::HunterOut, out.Pos, 0, 0, Kind::Corvette,
             "HUNTER OUT — " + std::string(pier->Name));
    }
  }
  const double u = w.rnd();
  w.nextHK = w.T + (1 - kHKAlertShare * w.Alert) * (kHKBaseS + kHKSpreadS * u);
}

bool screenTenderAlive(World& w) {
  if (w.LegIndex != 0) return BaseAliveIdx(w, baseIndex(w.ActiveLeg().Home));
  return BaseAliveIdx(w, baseOrFirst(kFirstHome)) || BaseAliveIdx(w, baseOrFirst(kSecondTender));
}

void ensureFriendlyScreen(World& w) {
  if (!screenTenderAlive(w)) return;
  int screens =
      countLive(w, [](const Entity* e) { return isCorvette(e) && e->Friendly && !e->Hunter; });
  auto isBlue = [](const Entity* e) {
    return isMerchant(e) && e->Friendly && e->Traffic == Traffic::Blue;
  };
  const int blues = countLive(w, isBlue);
  while (blues > 0 && screens < kScreenSize) {
    // The screens share out the blue merchants in entity order.
    int nth = screens % blues;
    const Entity* charge =
        *std::ranges::find_if(w.Entities, [&](const Entity* e) { return isBlue(e) && nth-- == 0; });
    const double east = screens % 2 == 1 ? kScreenEastOdd : kScreenEastEven;
    const auto p = findWater(w, charge->Pos, east, kScreenNorth);
    if (!p) return;
    Entity c = newCorvette(w, screens, *p);
    c.Friendly = true;
    c.Hunter = false;
    c.HomeID = charge->ID;
    c.DespawnAt = 0;
    c.Speed = 0;
    w.Add(c);
    ++screens;
  }
}

void updateCycles(World& w) {
  for (std::size_t i = 0, n = w.Entities.size(); i < n; ++i) {
    Entity& e = *w.Entities[i];
    if (!e.Alive || !e.Cycling) continue;
    switch (e.CycStage) {
      case kOutbound:
        if (Dist(e.Pos, e.CycleFar) <= kShuttleArrive) waitAt(w, e, kAtFar, kFarWaitS);
        break;
      case kAtFar:
        if (w.T >= e.RelaunchAt) sailFor(e, kInbound, e.CycleHome);
        break;
      case kInbound:
        if (Dist(e.Pos, e.CycleHome) > kShuttleArrive) break;
        waitAt(w, e, kAtHome, kHomeWaitS);
        if (e.Friendly) {
          w.emit(EventType::Docked, e.CycleHome, 0, 0, Kind::Merchant,
                 "BLUE MOORED UP — " + std::string(baseNameNear(e.CycleHome.X, e.CycleHome.Y)));
        }
        break;
      case kAtHome:
        if (w.T >= e.RelaunchAt) sailFor(e, kOutbound, e.CycleFar);
        break;
      default:
        break;
    }
  }
}

}  // namespace sim
