// Weapon flight on an emptied flat sea and on the real map: homing, dead
// reckoning and the straight run, the seeker taking another hull, the choice of
// hull in the blast radius, surface-only warheads, grounding, depth charges,
// and the damage and scoring of a hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/seafloor.h"
#include "weapons_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::addWeapon;
using testing::countOf;
using testing::drained;
using testing::emptySea;
using testing::holdContact;
using testing::seconds;
using testing::weaponTick;
using testing::weaponTicks;

// Exactly one event of the type, with its message and kind.
void expectOne(World& w, EventType type, std::string_view msg, Kind who) {
  auto events = drained(w, type);
  // ASSERT_EQ returns only from this helper, so on a wrong count the calling test goes on with its
  // later checks.
  ASSERT_EQ(events.size(), 1u) << name(type);
  EXPECT_EQ(events[0].Msg, msg);
  EXPECT_EQ(events[0].Who, who);
}

struct Flight : ::testing::Test {
  std::unique_ptr<World> w = emptySea();
  // Every Flight test starts on a clock of 50 s rather than zero, so the checks read time as
  // offsets from that start; see fixAt below.
  void SetUp() override { w->SetClock(50); }
};

TEST_F(Flight, TheMK9HomesThenDeadReckonsThenRunsStraight) {
  // A contact the sonar stops refreshing: the hull itself is gone, so the
  // seeker never takes over.
  Entity& ghost = addHull(*w, {.east = 1000, .vel = {0, 2}});
  // The contact is taken while the hull is alive, and the hull is then killed, so only the held
  // contact, never the hull, can steer the torpedo.
  holdContact(*w, ghost);
  ghost.Alive = false;
  // Launched at 2 m/s; the check after 14.9 s expects 17, so the flight itself sets this kind's
  // speed.
  Entity& t = addWeapon(*w, Kind::Torpedo, 34, 0, 0, 2, 210);
  t.TargetID = ghost.ID;
  t.LastKnown = ghost.Pos;
  t.LastFixAt = w->T;
  const double fixAt = w->T;

  // Just short of 15 s the fix still follows the clock tick by tick.
  weaponTicks(*w, seconds(14.9));
  EXPECT_DOUBLE_EQ(t.LastFixAt, w->T) << "homing on the fresh contact";
  EXPECT_FALSE(t.LostTarget);
  EXPECT_NEAR(t.Speed, 17, 1e-9);
  weaponTicks(*w, seconds(5));
  // By 19.9 s the fix has stopped moving and sits within one tick of 15 s after launch.
  EXPECT_NEAR(t.LastFixAt, fixAt + 15, kTick) << "the fix went stale at 15 s";
  EXPECT_FALSE(t.LostTarget);
  // Brings the run to 104.5 s, just under 15 + 90 = 105 s; the next second crosses that limit and
  // sets LostTarget.
  weaponTicks(*w, seconds(104.5 - 19.9));
  EXPECT_FALSE(t.LostTarget) << "dead reckoning until 90 s after the last fix";
  weaponTicks(*w, seconds(1));
  EXPECT_TRUE(t.LostTarget);
  const double heading = t.Heading;
  weaponTicks(*w, seconds(10));
  EXPECT_EQ(t.Heading, heading) << "straight run";
  EXPECT_TRUE(t.Alive);
  EXPECT_EQ(t.Depth, 0) << "torpedoes keep their launch depth";
}

TEST_F(Flight, TheSeekerTakesAnUnrelatedHostileInside450m) {
  // The far hull is the torpedo's given target; the corvette is unrelated to it and sits 600 m
  // east and 440 m north of the launch point.
  Entity& far = addHull(*w, {.east = 3000});
  holdContact(*w, far);
  Entity& corvette = addHull(*w, {.kind = Kind::Corvette, .east = 600, .north = 440});
  corvette.HP = 95;
  Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, 210);
  t.TargetID = far.ID;
  t.LastFixAt = w->T;
  weaponTick(*w);
  EXPECT_EQ(t.Heading, 0) << "the corvette is still 449+ m off";
  // Ticks until the corvette's HP first changes, with a 60 s cap so a miss cannot loop forever; 95
  // − 47 is a 48 HP hit.
  for (int i = 0; i < seconds(60) && corvette.HP == 95; ++i) weaponTick(*w);
  EXPECT_EQ(corvette.HP, 47);
  EXPECT_FALSE(t.Alive);
  auto hits = drained(*w, EventType::Explosion);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Msg, "HIT — CORVETTE DAMAGED");
  EXPECT_EQ(hits[0].Who, Kind::Corvette);
  EXPECT_EQ(w->HitsLanded, 1);
}

TEST_F(Flight, TheHitGoesToTheHostileHullFirst) {
  struct Case {
    const char* what;
    bool withHostile;
    EventType event;
    std::string_view msg;
    int score;
  } cases[] = {
      {"cargo at 37 m, hostile at 30 m", true, EventType::Sunk, "MERCHANT SINKING — 800 PTS", 800},
      {"cargo alone in the radius", false, EventType::FriendlyFire,
       "CIVILIAN CASUALTY — MK-9 TORP — LOST 500", -500},
  };
  for (const Case& c : cases) {
    w = emptySea();
    // With the torpedo at 500 m east, the cargo is 37 m off and the hostile 30 m (first case) or
    // 300 m (second case), so only the first case puts both within the 38 passed as the first hit
    // value.
    Entity& cargo = addHull(*w, {.east = 537, .traffic = Traffic::Cargo});
    cargo.HP = 40;
    Entity& enemy = addHull(*w, {.east = 500, .north = c.withHostile ? 30.0 : 300.0});
    enemy.HP = 40;
    Entity& t = addWeapon(*w, Kind::Torpedo, 500, 0, kPi / 2, 17, 100);
    // The hit check is called directly, outside weaponTick, so the hull list is gathered into
    // hullBuf by hand first.
    gatherHulls(*w, w->hullBuf);
    checkWeaponHits(*w, t, {38, 48, false});
    EXPECT_FALSE(t.Alive) << c.what;
    // A 48 HP hit on 40 HP sinks whichever hull is chosen, so Alive shows which one was taken.
    EXPECT_EQ(enemy.Alive, !c.withHostile) << c.what;
    EXPECT_EQ(cargo.Alive, c.withHostile) << c.what;
    auto ev = drained(*w, c.event);
    ASSERT_EQ(ev.size(), 1u) << c.what;
    EXPECT_EQ(ev[0].Msg, c.msg);
    EXPECT_EQ(w->Score, c.score) << c.what;
  }
}

TEST_F(Flight, ADroneCountsOnlyWhenHeldAsAContact) {
  Entity& drone = addHull(*w, {.kind = Kind::Drone, .east = 500});
  // The missile starts 20 m from the drone, inside the 32 passed below, so only the contact
  // decides the first, missed check.
  Entity& m = addWeapon(*w, Kind::Storm, 480, 0, 0, 80, 30);
  gatherHulls(*w, w->hullBuf);
  checkWeaponHits(*w, m, {32, 70, true});
  EXPECT_TRUE(m.Alive);
  holdContact(*w, drone);
  checkWeaponHits(*w, m, {32, 70, true});
  EXPECT_FALSE(m.Alive);
  EXPECT_FALSE(drone.Alive);
  expectOne(*w, EventType::Sunk, "ENEMY DRONE DESTROYED", Kind::Drone);
  // A destroyed drone brings no points.
  EXPECT_EQ(w->Score, 0);
}

TEST_F(Flight, AStormPassesOverADeepHullAndSplashesAtTheEndOfItsFuel) {
  Entity& sub = addHull(*w, {.kind = Kind::Corvette, .east = 400, .depth = 30});
  sub.HP = 95;
  // Fuel 12 with the run lasting 12 s plus one tick: the missile must be gone by its fuel's end,
  // having left the 30 m deep corvette untouched.
  Entity& m = addWeapon(*w, Kind::Storm, 0, 0, 0, 80, 12);
  m.TargetID = sub.ID;
  holdContact(*w, sub);
  weaponTicks(*w, seconds(12) + 1);
  EXPECT_EQ(sub.HP, 95);
  EXPECT_FALSE(m.Alive);
  expectOne(*w, EventType::Dud, "MISSILE SPLASH — NO CONTACT", Kind::Storm);
}

TEST_F(Flight, TheStormLocksAndHitsASurfaceTarget) {
  // A merchant steaming north at 3 m/s; the loop below copies its true position into the contact
  // each tick so the missile keeps a fresh fix.
  Entity& ship = addHull(*w, {.east = 1500, .north = 300, .vel = {0, 3}});
  ship.HP = 40;
  holdContact(*w, ship);
  Entity& m = addWeapon(*w, Kind::Storm, 0, 0, 0, 20, 40);
  m.TargetID = ship.ID;
  m.LastKnown = ship.Pos;
  m.LastFixAt = w->T;
  for (int i = 0; i < seconds(40) && m.Alive; ++i) {
    w->Contacts[ship.ID].Pos = ship.Pos;
    weaponTick(*w);
  }
  EXPECT_FALSE(ship.Alive);
  EXPECT_EQ(w->Kills, 1);
  EXPECT_EQ(drained(*w, EventType::Sunk).at(0).Msg, "MERCHANT SINKING — 800 PTS");
}

TEST_F(Flight, TheSCRunsStraightAndRunsOut) {
  // Launched at 10 m/s; after 54.9 s the speed reads 30 and the heading is still 0.3, so this kind
  // neither homes nor turns.
  Entity& sc = addWeapon(*w, Kind::SCTorpedo, 0, 0, 0.3, 10, 55);
  weaponTicks(*w, seconds(54.9));
  EXPECT_TRUE(sc.Alive);
  EXPECT_EQ(sc.Speed, 30);
  EXPECT_EQ(sc.Heading, 0.3);
  // 54.9 + 0.2 = 55.1 s, past the fuel of 55.
  weaponTicks(*w, seconds(0.2));
  EXPECT_FALSE(sc.Alive);
  expectOne(*w, EventType::Dud, "SC TORPEDO FUEL EXHAUSTED", Kind::SCTorpedo);
}

TEST_F(Flight, WeaponsWhoseTargetVanishedFlyOnByTheirOwnRules) {
  const Kind kinds[] = {Kind::Torpedo, Kind::Storm, Kind::OTH, Kind::TacNuke, Kind::ICBM};
  for (Kind k : kinds) {
    Entity& e = addWeapon(*w, k, 0, 0, 1, 20, 100);
    e.TargetID = 4242;  // never existed
    // A last known point 90 km east gives the weapons a far, stale aim to steer or reckon toward.
    e.LastKnown = Shift(w->Player->Pos, 90000, 0);
    e.LastFixAt = w->T;
  }
  Entity& mk9 = addWeapon(*w, Kind::Torpedo, 0, 0, 1, 20, 100);
  // An MK-9 with no target at all, beside the five with a vanished one.
  mk9.TargetID = -1;
  weaponTicks(*w, seconds(5));
  for (Entity* e : w->Entities) {
    if (e->Kind != Kind::Player) {
      EXPECT_TRUE(e->Alive) << Label(e->Kind);
      // Finite position and heading show no kind turned a missing target into NaN or infinity.
      EXPECT_TRUE(std::isfinite(e->Pos.X) && std::isfinite(e->Heading)) << Label(e->Kind);
    }
  }
}

TEST(FlightOnTheMap, AStormAcrossAnIslandGroundsOnTheShore) {
  auto w = NewRealMap(3);
  // Drops the events from building the map so the one check below sees only the flight's.
  w->DrainEvents();
  Vec2 start{119.95, 12.15};  // Busuanga
  while (IsLandAt(*w, start)) start.X -= 0.002;
  start.X -= 0.02;
  ASSERT_FALSE(IsLandAt(*w, start));
  Entity m;
  m.Kind = Kind::Storm;
  m.Pos = start;
  m.Speed = 80;
  m.Fuel = 40;
  Entity& storm = w->Add(m);
  // Hulls are not moved here: only the weapon pass runs, up to 40 s or until the missile dies.
  for (int i = 0; i < seconds(40) && storm.Alive; ++i) {
    w->SetClock(w->T + kTick);
    w->updateWeapons();
  }
  expectOne(*w, EventType::Grounded, "WEAPON GROUNDED — SHORELINE", Kind::Storm);
  EXPECT_TRUE(IsLandAt(*w, storm.Pos));
}

TEST(FlightOnTheMap, AnMK9DeeperThanTheBankGroundsOnTheSeafloor) {
  auto w = NewRealMap(3);
  w->DrainEvents();
  const Vec2 bank{119.9, 12.0};
  const double floor = floorAt(*w, bank);
  // The bank must be shallower than 59 so the 60 m case lies at least a metre below its floor.
  ASSERT_LT(floor, 59);
  ASSERT_FALSE(IsLandAt(*w, bank));
  struct Case {
    double depth;
    bool grounds;
  } cases[] = {{60, true}, {std::max(0.0, floor - 3), false}};
  for (const Case& c : cases) {
    Entity t;
    t.Kind = Kind::Torpedo;
    t.Pos = bank;
    t.Depth = c.depth;
    // A near-zero speed keeps the torpedo over the bank for its single pass.
    t.Speed = 0.001;
    t.Fuel = 100;
    Entity& mk9 = w->Add(t);
    w->updateWeapons();
    EXPECT_EQ(mk9.Alive, !c.grounds) << c.depth;
    auto grounded = drained(*w, EventType::Grounded);
    ASSERT_EQ(grounded.size(), c.grounds ? 1u : 0u);
    if (c.grounds) {
      EXPECT_EQ(grounded[0].Msg, "WEAPON GROUNDED — SEAFLOOR");
    }
  }
}

TEST_F(Flight, ADepthChargeHurtsByDistanceAndNotAtAll160mOff) {
  struct Case {
    double east;
    double damage;  // 0: no hull hit
  } cases[] = {{100, 10 * std::exp(-100.0 / 48)}, {160, 0}};
  for (const Case& c : cases) {
    w = emptySea();
    Entity dc;
    dc.Kind = Kind::DepthCharge;
    dc.Pos = Shift(w->Player->Pos, c.east, 0);
    dc.Depth = w->Player->Depth - 4.5 * kTick;  // sinks level with the boat as it fires
    // Half a tick of fuse fires the charge inside the first weaponTick.
    dc.Fuse = kTick / 2;
    Entity& charge = w->Add(dc);
    weaponTick(*w);
    EXPECT_FALSE(charge.Alive);
    auto events = w->DrainEvents();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].Type, EventType::Explosion);
    EXPECT_EQ(events[0].Msg, "DEPTH CHARGE DETONATION");
    EXPECT_NEAR(events[0].Depth, 60, 1e-9);
    EXPECT_EQ(countOf(events, EventType::HullHit), c.damage > 0 ? 1 : 0) << c.east;
    // The boat starts at 160 HP, so its HP falls by exactly the computed damage.
    EXPECT_NEAR(w->Player->HP, 160 - c.damage, 1e-9) << c.east;
    if (c.damage > 0) {
      EXPECT_NEAR(events[1].Amount, 1.2451, 1e-4);  // about 1.25 HP
      EXPECT_EQ(events[1].Msg, "HULL HIT — DEPTH CHARGE");
    }
  }
}

TEST_F(Flight, ADepthChargeOnTheSeabedMakesNoBlast) {
  Entity dc;
  dc.Kind = Kind::DepthCharge;
  dc.Pos = Shift(w->Player->Pos, 50, 0);
  // 0.05 m above the floor, less than the 4.5 × kTick a charge sinks each tick per the setup
  // above, so it reaches the seabed long before its 5 s fuse.
  dc.Depth = floorAt(*w, dc.Pos) - 0.05;
  dc.Fuse = 5;
  Entity& charge = w->Add(dc);
  weaponTick(*w);
  EXPECT_FALSE(charge.Alive);
  // No event at all: no explosion and no hull hit.
  EXPECT_TRUE(w->DrainEvents().empty());
  EXPECT_EQ(w->Player->HP, 160);
}

TEST_F(Flight, EveryKindOfHitScoresAsItShould) {
  struct Case {
    const char* what;
    Kind kind;
    bool friendly;
    Traffic traffic;
    double hp, damage;
    bool campaign;
    int legIndex;
    EventType event;
    std::string_view msg;
    int score, kills;
  } cases[] = {
      // clang-format off
      {"hostile merchant at exactly 0 HP", Kind::Merchant, false, {}, 40, 40, false, 0,
       EventType::Sunk, "MERCHANT SINKING — 800 PTS", 800, 1},
      {"first leg counts against ten", Kind::Merchant, false, {}, 40, 48, true, 0,
       EventType::Sunk, "SUNK 800 PTS — QUOTA 1/10", 800, 1},
      {"a later leg counts against its quota", Kind::Merchant, false, {}, 40, 48, true, 2,
       EventType::Sunk, "SUNK 800 PTS — QUOTA 1/6", 800, 1},
      {"blue merchant", Kind::Merchant, true, Traffic::Blue, 40, 48, true, 0,
       EventType::FriendlyFire, "FRIENDLY FIRE — LOST 2000 PTS", -2000, 0},
      {"fishing boat", Kind::Merchant, false, Traffic::Fishing, 40, 48, false, 0,
       EventType::FriendlyFire, "CIVILIAN CASUALTY — LOST 500", -500, 0},
      {"corvette damaged", Kind::Corvette, false, {}, 95, 48, false, 0,
       EventType::Explosion, "HIT — CORVETTE DAMAGED", 0, 0},
      {"corvette sunk", Kind::Corvette, false, {}, 47, 48, false, 0,
       EventType::Sunk, "CORVETTE SUNK — 500 PTS", 500, 1},
      {"friendly screen", Kind::Corvette, true, {}, 95, 2000, true, 0,
       EventType::FriendlyFire, "FRIENDLY FIRE — LOST 2000 PTS", -2000, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    w = emptySea();
    // Campaign mode and leg index set the quota in the sunk message: leg 0 counts against 10, leg
    // 2 against 6.
    w->CampaignOn = c.campaign;
    w->LegIndex = c.legIndex;
    Entity& t = addHull(
        *w,
        {.kind = c.kind, .east = 300, .friendly = c.friendly, .traffic = c.traffic, .depth = 3});
    t.HP = c.hp;
    // Recounted after the hull is added so MerchantsLeft includes it before the hit.
    w->recountMerchants();
    const int merchantsBefore = w->MerchantsLeft;
    hitsTarget(*w, t, c.damage);
    auto ev = drained(*w, c.event);
    ASSERT_EQ(ev.size(), 1u) << c.what;
    EXPECT_EQ(ev[0].Msg, c.msg) << c.what;
    EXPECT_EQ(ev[0].Who, c.kind) << c.what;
    EXPECT_EQ(ev[0].Pos, t.Pos) << c.what;
    EXPECT_EQ(w->Score, c.score) << c.what;
    EXPECT_EQ(w->Kills, c.kills) << c.what;
    EXPECT_EQ(w->HitsLanded, 1) << c.what;
    // Exactly 0 HP counts as sunk, as in the first case where 40 damage meets 40 HP.
    bool sunk = c.hp - c.damage <= 0;
    EXPECT_EQ(t.Alive, !sunk) << c.what;
    const Entity& last = *w->Entities.back();
    // A sinking adds a debris record at the end of the list, at the hull's depth of 3.
    EXPECT_EQ(last.Kind == Kind::Debris, sunk) << c.what;
    if (sunk) {
      EXPECT_EQ(last.Depth, 3) << c.what;
    }
    bool hostileMerchant = c.kind == Kind::Merchant && !c.friendly && !sim::Neutral(c.traffic);
    EXPECT_EQ(w->MerchantsLeft, merchantsBefore - (hostileMerchant ? 1 : 0)) << c.what;
    // Only a campaign hit on a friendly or neutral hull escalates to rung 2; a friendly one also
    // raises alert to 0.35.
    bool war = c.campaign && (c.friendly || sim::Neutral(c.traffic));
    EXPECT_EQ(w->Escalation, war ? 2 : 0) << c.what;
    EXPECT_NEAR(w->Alert, war && c.friendly ? 0.35 : 0, 1e-12) << c.what;
  }
}

TEST_F(Flight, ThePassAgesEverythingAndLeavesNewcomersForNextTick) {
  Entity& ship = addHull(*w, {.east = 200});
  ship.HP = 40;
  // Starts 10 m short of the ship so it strikes within the first tick.
  Entity& sc = addWeapon(*w, Kind::SCTorpedo, 190, 0, 0, 30, 50);
  Entity decoy;
  decoy.Kind = Kind::Decoy;
  decoy.Pos = w->Player->Pos;
  decoy.Vel = {-0.8, 0};
  decoy.Fuel = 22;
  Entity& d = w->Add(decoy);
  weaponTick(*w);
  EXPECT_FALSE(ship.Alive);
  const Entity& wreck = *w->Entities.back();
  ASSERT_EQ(wreck.Kind, Kind::Debris);
  // Debris made during the pass starts at age 0 while the player, listed before, has aged one
  // tick.
  EXPECT_EQ(wreck.Age, 0) << "created during the pass, first aged next tick";
  EXPECT_NEAR(w->Player->Age, kTick, 1e-12);
  EXPECT_FALSE(sc.Alive);
  // One tick slows the decoy's drift by the factor 0.991667.
  EXPECT_NEAR(d.Vel.X, -0.8 * 0.991667, 1e-12);
  weaponTicks(*w, seconds(21.5));
  EXPECT_TRUE(d.Alive);
  weaponTicks(*w, seconds(1));
  EXPECT_FALSE(d.Alive) << "the decoy's 22 s are spent";
  // Wreck time so far is 1 + 21.5 + 1 + 3.4 ticks' worth, about 25.9 s; another 0.2 s passes 26.
  weaponTicks(*w, seconds(3.4));
  EXPECT_TRUE(wreck.Alive);
  weaponTicks(*w, seconds(0.2));
  EXPECT_FALSE(wreck.Alive) << "wrecks are gone after 26 s";
  // Wrecks sink at about 1.4 m/s, so after 26 s the depth is near 36.4 m.
  EXPECT_NEAR(wreck.Depth, 1.4 * 26, 0.1);
}

}  // namespace
}  // namespace sim
