// Corvettes on a flat sea: when they run in, what they drop and fire, where
// they keep out, and how escorts and screens keep station.
#include <gtest/gtest.h>

#include <cmath>

#include "coast_fixture.h"
#include "sensor_fixture.h"
#include "sim/bases.h"
#include "sim/enemies.h"
#include "sim/land.h"
#include "sim/traffic.h"

namespace sim {
namespace {

using testing::drained;
using testing::emptySea;

// A hostile corvette east of the own boat at the range, with its hold on the
// boat; charges and torpedoes held back unless a test frees them.
Entity& addCorvette(World& w, double east, double hold = 0, double north = 0) {
  Entity c = newCorvette(w, 0, Shift(w.Player->Pos, east, north));
  c.DCool = c.TCool = 1e6;
  Entity& added = w.Add(c);
  w.Detect[added.ID] = hold;
  return added;
}

Entity& addMerchant(World& w, double east, double north, double heading, double speed,
                    bool friendly = false) {
  Entity m;
  m.Kind = Kind::Merchant;
  m.Pos = Shift(w.Player->Pos, east, north);
  m.Heading = heading;
  m.Speed = speed;
  m.Friendly = friendly;
  m.HP = 40;
  return w.Add(m);
}

TEST(Corvettes, NewCorvetteDrawsItsTimersAndTakesItsEmitterClass) {
  auto w = emptySea();
  auto twin = emptySea();
  const Entity c = newCorvette(*w, 5, {130, 15});
  const double u1 = twin->rnd(), u2 = twin->rnd(), u3 = twin->rnd();
  EXPECT_DOUBLE_EQ(c.Wander, u1 * 2 * kPi);
  EXPECT_DOUBLE_EQ(c.DCool, 2 + 3 * u2);
  EXPECT_DOUBLE_EQ(c.TCool, 8 + 14 * u3);
  EXPECT_EQ(c.RFClass, 4);
  EXPECT_EQ(c.ID, 0);  // the spawner adds it
  EXPECT_EQ(c.HP, 95);
  EXPECT_TRUE(c.Sigint);
  EXPECT_EQ(newCorvette(*w, 3, {}).RFClass, 1);
  EXPECT_EQ(newCorvette(*w, 4, {}).RFClass, 2);
}

TEST(Corvettes, AttackModeHoldsBetweenTheThresholds) {
  struct Case {
    bool before;
    double hold;
    bool after;
  };
  for (const Case& k : {Case{false, 0.3, false}, Case{true, 0.3, true}, Case{false, 0.45, true},
                        Case{true, 0.15, true}, Case{true, 0.149, false}}) {
    auto w = emptySea();
    Entity& c = addCorvette(*w, 6000, k.hold);
    c.AttackMode = k.before;
    w->updateCorvettes();
    EXPECT_EQ(c.AttackMode, k.after) << "was " << k.before << " at hold " << k.hold;
  }
}

TEST(Corvettes, CoolDownsRunOnlyInsideTheirRanges) {
  struct Case {
    double range;
    bool charges, torpedoes;
  };
  for (const Case& k :
       {Case{1500, true, false}, Case{1000, true, true}, Case{2000, false, false}}) {
    auto w = emptySea();
    Entity& c = addCorvette(*w, k.range, 1);
    c.DCool = c.TCool = 10;
    w->updateCorvettes();
    EXPECT_TRUE(c.AttackMode);
    EXPECT_NEAR(c.DCool, k.charges ? 10 - kTick : 10, 1e-12) << k.range;
    EXPECT_NEAR(c.TCool, k.torpedoes ? 10 - kTick : 10, 1e-12) << k.range;
  }
}

TEST(Corvettes, OnlyOneEnemyTorpedoRunsAtATime) {
  auto w = emptySea();
  Entity& first = addCorvette(*w, 900, 1);
  Entity& second = addCorvette(*w, -900, 1);
  first.TCool = second.TCool = 0;
  Entity running;
  running.Kind = Kind::Inbound;
  running.Pos = Shift(w->Player->Pos, 0, 5000);
  Entity& torp = w->Add(running);
  for (int i = 0; i < 120; ++i) w->updateCorvettes();
  EXPECT_TRUE(drained(*w, EventType::Torpedo).empty());
  EXPECT_LE(first.TCool, 0);
  EXPECT_LE(second.TCool, 0);

  torp.Alive = false;
  w->updateCorvettes();
  auto launches = drained(*w, EventType::Torpedo);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(countInboundTorps(*w), 1);
  EXPECT_GE(first.TCool, 22);  // the first in entity order fired
  EXPECT_LE(first.TCool, 38);
  EXPECT_LE(second.TCool, 0);  // the other waits for this one to die
}

TEST(Corvettes, HostilesTurnAwayFromFriendlyHomeWatersAndHuntersLeave) {
  auto w = emptySea();
  w->CampaignOn = true;
  const Base& front = BaseTable()[baseIndex("TENDER FRONT")];
  w->Player->Pos = Shift(front.Pos, 0, -300);
  Entity& hunter = addCorvette(*w, 0, 1, 1000);  // 700 m north of the berth
  hunter.Hunter = true;
  hunter.Heading = -kPi / 2;  // heading in toward the base and the boat
  Entity& escort = addCorvette(*w, 0, 1, 1000);
  escort.Heading = -kPi / 2;
  w->updateCorvettes();
  EXPECT_DOUBLE_EQ(hunter.DespawnAt, w->T + 45);
  EXPECT_EQ(escort.DespawnAt, 0);
  // Turning for the open sea, north, by the run-in's 0.005 rad a tick.
  EXPECT_NEAR(std::abs(normAngle(hunter.Heading - kPi / 2)), kPi - 0.005, 1e-9);
  for (int i = 0; i <= testing::seconds(45); ++i) {
    w->T += kTick;
    w->updateCorvettes();
    updateTrafficLifecycle(*w);
  }
  EXPECT_LT(std::abs(normAngle(escort.Heading - Aim(front.Pos, escort.Pos))), 0.01);
  EXPECT_FALSE(hunter.Alive);
  EXPECT_TRUE(escort.Alive);
}

TEST(Corvettes, ADamagedHunterIsRecalled) {
  auto w = emptySea();
  Entity& hunter = addCorvette(*w, 20000);
  hunter.Hunter = true;
  hunter.HP = 60;
  w->T = 100;
  w->updateCorvettes();
  EXPECT_DOUBLE_EQ(hunter.DespawnAt, 190);
  hunter.DespawnAt = 150;  // an earlier recall stands
  w->updateCorvettes();
  EXPECT_DOUBLE_EQ(hunter.DespawnAt, 150);
}

TEST(Corvettes, AnOrphanedEscortWeavesOnTheConvoyHeading) {
  auto w = emptySea();
  Entity& m = addMerchant(*w, 3000, 0, 0, 6);
  Entity& c = addCorvette(*w, 3000, 0, 500);
  c.HomeID = m.ID;
  c.Heading = -kPi / 2;
  m.Alive = false;  // sunk
  w->updateCorvettes();
  EXPECT_EQ(c.HomeID, 0);
  for (int i = 0; i < testing::seconds(120); ++i) w->updateCorvettes();
  EXPECT_LE(std::abs(normAngle(c.Heading - w->ConvoyHeading)), 0.25 + 1e-9);
  EXPECT_NEAR(c.Speed, 7, 1e-9);
}

TEST(Corvettes, AFarEscortMakesForStationOnItsMerchantsStarboard) {
  auto w = emptySea();
  Entity& m = addMerchant(*w, 10000, 0, kPi / 2, 6);  // northbound, 10 km east
  Entity& c = addCorvette(*w, 10000, 0, -6000);       // 6 km astern of it
  c.HomeID = m.ID;
  c.Heading = kPi;
  ASSERT_TRUE(stationOnMerchant(*w, c));
  const Vec2 station = Shift(m.Pos, 900, 0);
  EXPECT_LT(std::abs(normAngle(c.Heading - kPi)), 0.004);  // turning at most 0.00367
  EXPECT_GT(c.Heading, -kPi);
  // Within the leash it answers false and leaves the weave to the caller.
  c.Pos = Shift(station, 0, -100);
  EXPECT_FALSE(stationOnMerchant(*w, c));
}

TEST(Corvettes, FriendlyScreensTakeOppositeSidesAndStopWithoutACharge) {
  auto w = emptySea();
  Entity& blue = addMerchant(*w, 0, 4000, 0, 0, true);  // stopped, heading east
  Entity a = newCorvette(*w, 0, Shift(blue.Pos, -3000, 0));
  a.Friendly = true;
  Entity& portSide = w->Add(a);
  Entity& starboardSide = w->Add(a);
  if (portSide.ID % 2 != 0) std::swap(portSide.ID, starboardSide.ID);
  for (int i = 0; i < testing::seconds(900); ++i) w->updateCorvettes();
  EXPECT_EQ(portSide.HomeID, blue.ID);
  EXPECT_GT(EastNorth(blue.Pos, portSide.Pos).Y, 300);
  EXPECT_LT(EastNorth(blue.Pos, starboardSide.Pos).Y, -300);

  blue.Alive = false;
  portSide.Speed = 5;
  for (int i = 0; i < testing::seconds(5); ++i) w->updateCorvettes();
  EXPECT_EQ(portSide.Speed, 0);
}

TEST(Corvettes, AHunterSweepsAcrossTheRouteOffTheLaneTowardStaging) {
  auto w = emptySea();
  w->ConvoyHeading = kPi / 2;  // convoys run north
  Entity& hunter = addCorvette(*w, 0);
  hunter.Hunter = true;
  const Vec2 lane{119.26, 12.2};
  hunter.Pos = Shift(lane, -7000, -3000);
  hunter.Heading = 0;
  hunterSearch(*w, hunter);
  // PALAWAN STAGING lies 8.7 km due west of the lane: the sweep runs north and
  // south 8 km west of the lane, 14 km either side, on the hull's own phase.
  const Vec2 target = Shift(lane, -8000, 14000 * std::sin(hunter.ID * 1.7));
  const double want = clamp(normAngle(Aim(hunter.Pos, target)), -0.00367, 0.00367);
  EXPECT_NEAR(hunter.Heading, want, 1e-9);
  EXPECT_NEAR(hunter.Speed, 0.0267, 1e-12);
  for (int i = 0; i < testing::seconds(1800); ++i) {
    hunterSearch(*w, hunter);
    moveShip(*w, hunter);
  }
  EXPECT_NEAR(hunter.Speed, 7.5, 1e-9);
  EXPECT_LT(std::abs(EastNorth(lane, hunter.Pos).X + 8000), 1500);
}

TEST(Corvettes, ChargesStartInsideTheDepthWindowOfTheBoat) {
  struct Case {
    double depth, lo, hi;
  };
  for (const Case& k : {Case{10, 0, 120}, Case{600, 490, 620}}) {
    auto w = emptySea();
    w->Player->Depth = k.depth;
    Entity& c = addCorvette(*w, 800, 1);
    for (int pattern = 0; pattern < 40; ++pattern) dropDepthCharges(*w, c);
    int charges = 0;
    for (const Entity* e : w->Entities) {
      if (e->Kind != Kind::DepthCharge) continue;
      ++charges;
      EXPECT_GE(e->Depth, k.lo);
      EXPECT_LE(e->Depth, k.hi);
      EXPECT_GE(e->Fuse, 4);
      EXPECT_LT(e->Fuse, 8);
      EXPECT_LE(Dist(e->Pos, w->Player->Pos), 190 * std::sqrt(2.0) + 1);
    }
    EXPECT_EQ(charges, 120);
    EXPECT_GE(c.DCool, 17);
    EXPECT_LT(c.DCool, 23);
    auto warns = drained(*w, EventType::DCWarn);
    ASSERT_EQ(warns.size(), 40u);
    EXPECT_EQ(warns[0].Msg, "DC SPLOUT — TURN AWAY");
    EXPECT_EQ(warns[0].Who, Kind::Corvette);
  }
}

TEST(Corvettes, ShipsSlideAlongTheCoastAndNeverEnterIt) {
  auto w = emptySea();
  Terrain island = testing_coast::terrainOf({testing_coast::box(130.01, 14.9, 130.05, 15.1)});
  w->Terrain = &island;
  Entity& m = addMerchant(*w, 0, 0, 0.3, 12);  // heading east-north-east into the island
  for (int i = 0; i < testing::seconds(300); ++i) {
    w->updateMerchants();
    ASSERT_FALSE(IsLand(&island, m.Pos.X, m.Pos.Y)) << "step " << i;
  }
  EXPECT_GT(EastNorth(w->Player->Pos, m.Pos).Y, 1000);  // it slid north along the shore
}

TEST(Corvettes, ShoreClearanceAgreesWithTheCoastDistance) {
  const Terrain* coast = RealTerrain();
  // A 20 km square of the Calamian islands, sampled every 200 m.
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      const Vec2 p = Shift({119.9, 11.9}, 200.0 * i, 200.0 * j);
      for (double radius : {26.0, 400.0}) {
        ASSERT_EQ(CoastWithin(coast, p.X, p.Y, radius), LandDist(coast, p.X, p.Y) < radius)
            << p.X << ", " << p.Y << " within " << radius;
      }
    }
  }
}

}  // namespace
}  // namespace sim
