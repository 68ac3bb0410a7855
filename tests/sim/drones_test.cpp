// Enemy drones on the own boat's picture, the first drone fix, and the strike
// windows that fix opens.
#include <gtest/gtest.h>

#include <cmath>

#include "sensor_fixture.h"
#include "sim/bases.h"
#include "sim/drones.h"

namespace sim {
namespace {

using testing::drained;
using testing::emptySea;

// A drone placed at home, with its last known spot set to the same point. The first
// updateEnemyDrones call moves it onto its orbit.
Entity& addDrone(World& w, Vec2 home) {
  Entity d;
  d.Kind = Kind::Drone;
  d.Pos = d.LastKnown = home;
  d.Len = 8;
  return w.Add(d);
}

// Looks up a base's position by name in the base table.
Vec2 basePos(std::string_view name) {
  return BaseTable()[baseIndex(name)].Pos;
}

// The real map with only the boat and its drones, the campaign running and
// the clock past the first strike window.
std::unique_ptr<World> strikeSea() {
  auto w = NewRealMap(7);
  // Kills every entity except the boat and the drones, so any strike or fix comes from the drone
  // logic alone.
  for (Entity* e : w->Entities) {
    if (e != w->Player && e->Kind != Kind::Drone) e->Alive = false;
  }
  w->CampaignOn = true;
  w->T = 960;  // an even strike block: TAC NUKE
  // The first window at 900 has already passed at T 960, so the next updateEnemyStrikes call is
  // due to act.
  w->nextStrike = 900;
  // Clears the events from building the map, so each test sees only its own.
  w->DrainEvents();
  return w;
}

Entity& droneOf(World& w, std::string_view base) {
  // Finds the drone by the position of its base.
  Entity* d = droneAt(w, basePos(base));
  EXPECT_NE(d, nullptr) << base;
  return *d;
}

TEST(Drones, SightingRangeDependsOnDepthAndPing) {
  struct Case {
    double depth, range;
    bool ping, seen;
    double quality;
  };
  // Unaided, a boat at 15 m sees the drone at 6000 m but not at 7100 m, and a boat at 50 m sees it
  // only at 3900 m. A ping stretches the range to 7900 m but not 8100 m, and raises quality from
  // 0.7 to 0.95.
  for (const Case& k : {Case{15, 6000, false, true, 0.7}, Case{50, 6000, false, false, 0},
                        Case{50, 7900, true, true, 0.95}, Case{50, 8100, true, false, 0},
                        Case{50, 3900, false, true, 0.7}, Case{15, 7100, false, false, 0}}) {
    auto w = emptySea();
    Entity& drone = addDrone(*w, Shift(w->Player->Pos, 0, 20000));
    w->updateEnemyDrones();  // places it on its orbit; the clock stands still
    // The boat is moved range metres west of the drone, so the drone sits dead ahead at the exact
    // range.
    w->Player->Pos = Shift(drone.Pos, -k.range, 0);
    w->Player->Depth = k.depth;
    // The ping is set to run just past the current time.
    if (k.ping) w->PingUntil = w->T + 1;
    w->updateEnemyDrones();
    const Contact* c = testing::contactOf(*w, drone.ID);
    ASSERT_EQ(c != nullptr, k.seen) << k.depth << " m, " << k.range << " m";
    if (!c) continue;
    EXPECT_EQ(c->Quality, k.quality);
    EXPECT_EQ(c->Kind, Kind::Drone);
    EXPECT_NEAR(c->Range, k.range, 1e-6);
    EXPECT_NEAR(c->Bearing, 0, 1e-6);  // dead ahead of an eastbound boat
  }
}

TEST(Drones, OrbitTheirBaseOnceEvery157Seconds) {
  auto w = emptySea();
  const Vec2 home = Shift(w->Player->Pos, 0, 20000);
  Entity& drone = addDrone(*w, home);
  drone.Wander = 0.4;
  w->updateEnemyDrones();
  const Vec2 start = drone.Pos;
  // With phase 0.4 the orbit point lies 900 cos 0.4 east and 600 sin 0.4 north of home.
  EXPECT_NEAR(Dist(start, Shift(home, 900 * std::cos(0.4), 600 * std::sin(0.4))), 0, 1e-6);
  // At 0.04 rad a second, 2 pi / 0.04 is about 157 s, one full orbit, which brings the drone back
  // to its start.
  w->T = 2 * kPi / 0.04;
  w->updateEnemyDrones();
  EXPECT_NEAR(Dist(drone.Pos, start), 0, 1e-6);
  EXPECT_EQ(drone.Vel, Vec2{});
}

TEST(Drones, AContactLeftBehindFadesOutInThreeAndAThirdSeconds) {
  auto w = emptySea();
  Entity& drone = addDrone(*w, Shift(w->Player->Pos, 0, 3000));
  w->updateEnemyDrones();
  ASSERT_NE(testing::contactOf(*w, drone.ID), nullptr);
  w->SelTarget = drone.ID;
  // Moving the boat 20 km south takes the drone out of sight. The contact then fades over about
  // 198 ticks, and the target selection on it is cleared to -1.
  w->Player->Pos = Shift(w->Player->Pos, 0, -20000);
  int ticks = 0;
  while (testing::contactOf(*w, drone.ID) && ticks < 1000) w->updateEnemyDrones(), ++ticks;
  EXPECT_NEAR(ticks, 198, 1);
  EXPECT_EQ(w->SelTarget, -1);
}

TEST(Drones, TheFirstFixIsAnnouncedOncePerPatrol) {
  auto w = strikeSea();
  Entity& coron = droneOf(*w, "CORON");
  Entity& picket = droneOf(*w, "SCS PICKET");
  // The fix at CORON, 7000 m off, opens the window. The later pass 1000 m from SCS PICKET adds no
  // second Tasking event.
  w->Player->Pos = Shift(coron.Pos, 7000, 0);
  noteDroneWatch(*w);
  w->Player->Pos = Shift(picket.Pos, 1000, 0);
  noteDroneWatch(*w);
  auto fixes = drained(*w, EventType::Tasking);
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].Msg, "DRONE FIX — STRIKE WINDOW OPEN");
  EXPECT_EQ(fixes[0].Pos, coron.Pos);
  EXPECT_TRUE(w->strikeWatch);
}

TEST(Drones, ADeadBasesDroneStillCirclesButOpensNothing) {
  auto w = strikeSea();
  ensureBaseDead(*w);
  // CORON's base is marked dead. Its drone still moves after 10 s, but no window opens and no
  // strike launches.
  w->BaseDead[baseIndex("CORON")] = true;
  Entity& coron = droneOf(*w, "CORON");
  EXPECT_TRUE(droneBaseDead(*w, coron));
  EXPECT_FALSE(droneBaseDead(*w, droneOf(*w, "SCS PICKET")));
  w->Player->Pos = Shift(coron.Pos, 2000, 0);
  const Vec2 before = coron.Pos;
  w->T += 10;
  w->updateEnemyDrones();
  w->updateEnemyStrikes();
  EXPECT_TRUE(coron.Alive);
  EXPECT_NE(coron.Pos, before);
  EXPECT_FALSE(w->strikeWatch);
  EXPECT_TRUE(drained(*w, EventType::Inbound).empty());
}

TEST(EnemyStrikes, NoneBeforeTheFirstWindowThenOnePerBlock) {
  auto w = strikeSea();
  w->nextStrike = 0;
  // T 899 falls before the first window, so the next check moves to 900 and nothing launches.
  w->T = 899;
  w->Player->Pos = Shift(droneOf(*w, "CORON").Pos, 3000, 0);
  w->updateEnemyStrikes();
  EXPECT_EQ(w->nextStrike, 900);
  EXPECT_TRUE(drained(*w, EventType::Inbound).empty());

  w->T = 960;
  // At 960 the strike launches and the next check is set 240 s later. The launch reports a Tasking
  // event and then an Inbound one.
  w->updateEnemyStrikes();
  EXPECT_EQ(w->nextStrike, 960 + 240);
  auto events = w->DrainEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Type, EventType::Tasking);
  EXPECT_EQ(events[0].Msg, "STRIKE LAUNCH — CORON");
  EXPECT_EQ(events[1].Type, EventType::Inbound);
  // TENDER FRONT lies 79 km off, beyond a TAC NUKE's reach: an ICBM goes.
  EXPECT_EQ(events[1].Who, Kind::ICBM);
  EXPECT_EQ(events[1].Msg, "INBOUND ICBM — INTERCEPT");
  const Entity& s = *w->Entities.back();
  EXPECT_TRUE(s.Strike && s.Ground);
  EXPECT_EQ(s.LastKnown, basePos("TENDER FRONT"));
  EXPECT_EQ(s.TargetID, -1);
  // At 1000, before the next check at 1200, nothing further launches.
  w->T = 1000;
  w->updateEnemyStrikes();
  EXPECT_TRUE(drained(*w, EventType::Inbound).empty());
}

TEST(EnemyStrikes, TheBoatsHomeWatersAreSpared) {
  auto w = strikeSea();
  const Vec2 front = basePos("TENDER FRONT");
  // The boat sits 500 m south of TENDER FRONT, so that base is spared.
  w->Player->Pos = Shift(front, 0, -500);
  // The staging base's drone strays over the boat: its nearest friendly base
  // is the boat's own, so the next nearest takes the strike.
  droneOf(*w, "PALAWAN STAGING").Pos = Shift(w->Player->Pos, -3000, 0);
  w->updateEnemyStrikes();
  ASSERT_EQ(drained(*w, EventType::Inbound).size(), 1u);
  const Entity& s = *w->Entities.back();
  EXPECT_EQ(s.Kind, Kind::TacNuke);
  EXPECT_EQ(s.LastKnown, basePos("TENDER LAGONA"));
  // The strike starts at the staging base's own position, not at its stray drone, and goes to
  // TENDER LAGONA.
  EXPECT_EQ(s.Pos, basePos("PALAWAN STAGING"));
  EXPECT_EQ(s.Speed, 260);
  EXPECT_EQ(s.Fuel, 200);
}

TEST(EnemyStrikes, TheWeaponFollowsTheBlockAndItsReach) {
  struct Case {
    double t, range;
    bool launched;
    Kind kind;
  };
  // At T 960 a 40 km target draws a TAC NUKE and a 60 km one an ICBM. At T 720 even 40 km draws an
  // ICBM. At 130 km nothing launches at either time, and launchEnemyStrike returns false.
  for (const Case& k : {Case{960, 40000, true, Kind::TacNuke}, Case{960, 60000, true, Kind::ICBM},
                        Case{720, 40000, true, Kind::ICBM}, Case{960, 130000, false, Kind::None},
                        Case{720, 130000, false, Kind::None}}) {
    auto w = emptySea();
    w->T = k.t;
    const Vec2 from = w->Player->Pos;
    EXPECT_EQ(launchEnemyStrike(*w, from, Shift(from, k.range, 0)), k.launched) << k.range;
    if (k.launched) {
      EXPECT_EQ(w->Entities.back()->Kind, k.kind) << k.t << " s, " << k.range;
    }
  }
}

TEST(EnemyStrikes, WithoutAFriendlyBaseInRangeTheCheckRepeats) {
  auto w = strikeSea();
  // Out of 80 km range of any friendly base nothing is ever picked.
  w->Player->Pos = Shift(droneOf(*w, "MARIANAS STAGING").Pos, 2000, 0);
  ensureBaseDead(*w);
  w->BaseDead[baseIndex("TENDER WESTPAC")] = true;
  w->BaseDead[baseIndex("APRA HARBOR")] = true;
  w->updateEnemyStrikes();
  // With no target picked, nextStrike stays at 900, so the check runs again on the next update.
  EXPECT_EQ(w->nextStrike, 900);
  EXPECT_TRUE(drained(*w, EventType::Inbound).empty());
}

}  // namespace
}  // namespace sim
