// Neutral traffic: each class topped up slot by slot, steered about its
// anchor, dropped when it strays; the transit leg's lone merchant.
#include <gtest/gtest.h>

#include <cmath>

#include "coast_fixture.h"
#include "sensor_fixture.h"
#include "sim/traffic.h"

namespace sim {
namespace {

using testing::emptySea;

// Collects the live merchants of one traffic class in the order they sit in w.Entities. Dead
// entries are skipped, so after a refill the survivors keep their places and any ship appended by
// the fill shows up at the end of the list.
std::vector<Entity*> ofTraffic(World& w, Traffic t) {
  std::vector<Entity*> out;
  for (Entity* e : w.Entities) {
    if (e->Alive && e->Kind == Kind::Merchant && e->Traffic == t) out.push_back(e);
  }
  return out;
}

constexpr Vec2 kLane{119.26, 12.2};

TEST(Traffic, AnchorsOfTheFirstLegLieBetweenLaneAndTender) {
  auto w = emptySea();
  EXPECT_EQ(patrolLane(*w), kLane);
  const Vec2 front{119.3, 12.2};
  // The shelf anchor is expected to be exactly the Approach point from the lane toward the
  // tender's front at 0.4, within a micrometre-scale tolerance.
  EXPECT_NEAR(Dist(shelfAnchor(*w), Approach(kLane, front, 0.4)), 0, 1e-6);
  EXPECT_EQ(tenderAnchor(*w), (Vec2{119.3, 12.25}));  // TENDER LAGONA

  w->LegIndex = 2;  // MARIANAS
  EXPECT_EQ(patrolLane(*w), (Vec2{144.96, 12.0}));
  EXPECT_EQ(tenderAnchor(*w), (Vec2{145.0, 12.0}));  // TENDER WESTPAC
  // With LegIndex 1 all three anchors are expected to collapse onto the player's own position
  // rather than a fixed theatre point.
  w->LegIndex = 1;                                   // a transit: everything gathers round the boat
  for (Vec2 a : {patrolLane(*w), shelfAnchor(*w), tenderAnchor(*w)}) {
    EXPECT_EQ(a, w->Player->Pos);
  }
}

// Three of the ten boats are sunk and the fill is run again. The three replacements are expected
// at list positions 7 to 9, each with that slot's own geometry. Slot 7, for example, sits 600 +
// 3·450 = 1950 m from the anchor (±300 m) with heading 6.3 rad, and slot 8 sits 600 m out.
TEST(Traffic, SunkFishingBoatsAreReplacedInTheLastSlots) {
  auto w = emptySea();
  const Vec2 anchor = shelfAnchor(*w);
  fillFish(*w, anchor);
  auto fleet = ofTraffic(*w, Traffic::Fishing);
  ASSERT_EQ(fleet.size(), 10u);
  for (int k = 0; k < 3; ++k) fleet[k]->Alive = false;
  fillFish(*w, anchor);
  fleet = ofTraffic(*w, Traffic::Fishing);
  ASSERT_EQ(fleet.size(), 10u);
  for (int k = 7; k <= 9; ++k) {
    const Entity& boat = *fleet[k];
    const double radius = 600 + (k % 4) * 450;
    EXPECT_NEAR(Dist(anchor, boat.Pos), radius, 300) << "slot " << k;
    EXPECT_NEAR(boat.Heading, 0.9 * k, 1e-12);
    EXPECT_EQ(boat.Speed, 3);
    EXPECT_EQ(boat.Noise, 600);
    EXPECT_EQ(boat.HP, 40);
    EXPECT_EQ(boat.Len, 155);
  }
}

TEST(Traffic, FishingBoatsShareTheAnchorOnLoopsOfTheirOwn) {
  auto w = emptySea();
  w->Player->Pos = shelfAnchor(*w);
  fillFish(*w, shelfAnchor(*w));
  auto fleet = ofTraffic(*w, Traffic::Fishing);
  // The world clock is advanced by hand each tick before steering and movement, as the real loop
  // would.
  for (int i = 0; i < testing::seconds(600); ++i) {
    w->T += kTick;
    steerFish(*w, shelfAnchor(*w));
    w->updateMerchants();
  }
  const Vec2 anchor = shelfAnchor(*w);
  for (const Entity* a : fleet) {
    // No boat may stray more than 3020 m from the anchor. The pairwise check below, with boats
    // more than 1 m apart, shows their loops do not collapse onto one another.
    EXPECT_LT(Dist(anchor, a->Pos), 2520 + 500);
    for (const Entity* b : fleet) {
      if (a != b) {
        EXPECT_GT(Dist(a->Pos, b->Pos), 1);
      }
    }
  }
}

TEST(Traffic, ACargoShipLeavingTheLaneIsReplacedInTheFreeSlot) {
  auto w = emptySea();
  fillCargo(*w, kLane);
  auto ships = ofTraffic(*w, Traffic::Cargo);
  ASSERT_EQ(ships.size(), 8u);
  for (std::size_t k = 0; k < ships.size(); ++k) {
    const Vec2 off = EastNorth(kLane, ships[k]->Pos);
    EXPECT_NEAR(off.Y, 4000.0 * k - 15000, 1);
    EXPECT_NEAR(off.X, 480.0 * k + 3200, 5);
    EXPECT_NEAR(ships[k]->Heading, k % 2 ? -kPi / 2 : kPi / 2, 1e-12);
  }
  Entity* north = ships[6];
  // Slot 6 is moved to 20001 m north of the lane on its own Wander offset, and the next steerCargo
  // is expected to kill it.
  north->Pos = Shift(kLane, north->Wander, 20001);
  steerCargo(*w, kLane);
  EXPECT_FALSE(north->Alive);
  fillCargo(*w, kLane);
  ships = ofTraffic(*w, Traffic::Cargo);
  ASSERT_EQ(ships.size(), 8u);
  // The replacement is expected to be the last listed ship, placed at the k = 7 offsets of 13000 m
  // north and 6560 m east.
  const Vec2 fresh = EastNorth(kLane, ships.back()->Pos);
  EXPECT_NEAR(fresh.Y, 4000 * 7 - 15000, 1);
  EXPECT_NEAR(fresh.X, 480 * 7 + 3200, 5);
}

TEST(Traffic, CargoShipsRunTheirMeridiansAndTheCruiseShipCirclesTheTender) {
  auto w = emptySea();
  fillCargo(*w, kLane);
  fillCruise(*w, tenderAnchor(*w));
  // A second fill must not add a second cruise ship; the assertion below expects exactly one.
  fillCruise(*w, tenderAnchor(*w));
  ASSERT_EQ(ofTraffic(*w, Traffic::Cruise).size(), 1u);
  Entity& cruise = *ofTraffic(*w, Traffic::Cruise)[0];
  EXPECT_NEAR(Dist(cruise.Pos, Shift(tenderAnchor(*w), 900, 200)), 0, 1e-6);
  for (int i = 0; i < testing::seconds(300); ++i) {
    w->T += kTick;
    steerCargo(*w, kLane);
    steerCruise(*w, tenderAnchor(*w));
    w->updateMerchants();
  }
  for (const Entity* e : ofTraffic(*w, Traffic::Cargo)) {
    // After 300 s each cargo ship's east offset from the lane stays within 25 m of its Wander
    // value, so Wander holds the meridian each ship runs.
    EXPECT_NEAR(EastNorth(kLane, e->Pos).X, e->Wander, 25);
  }
  EXPECT_LT(Dist(cruise.Pos, tenderAnchor(*w)), 1600);
  EXPECT_EQ(cruise.Noise, 2400);
}

TEST(Traffic, NoShipIsMadeWhereEveryCandidateIsLand) {
  auto w = emptySea();
  const Vec2 anchor = w->Player->Pos;
  Terrain island = testing_coast::terrainOf(
      {testing_coast::box(anchor.X - 0.2, anchor.Y - 0.2, anchor.X + 0.2, anchor.Y + 0.2)});
  w->Terrain = &island;
  // The island covers ±0.2° around the anchor, so every candidate point at these radii is land.
  // Both searches must fail, and neither fill may place a ship.
  EXPECT_FALSE(findWater(*w, anchor, 800, 300));
  EXPECT_FALSE(cargoWater(*w, anchor, 1000, 3000));
  fillFish(*w, anchor);
  fillCruise(*w, anchor);
  EXPECT_TRUE(ofTraffic(*w, Traffic::Fishing).empty());
  EXPECT_TRUE(ofTraffic(*w, Traffic::Cruise).empty());

  // Land east of the anchor only: the mirrored point west is the answer.
  Terrain eastShore = testing_coast::terrainOf(
      {testing_coast::box(anchor.X + 0.005, anchor.Y - 0.2, anchor.X + 0.3, anchor.Y + 0.2)});
  w->Terrain = &eastShore;
  auto p = findWater(*w, anchor, 2000, 100);
  ASSERT_TRUE(p);
  // With land only 0.005° east and beyond, the expected answer is the candidate with its east
  // offset mirrored: 2000 m east becomes 2000 m west, and the 100 m north offset is kept.
  EXPECT_NEAR(Dist(*p, Shift(anchor, -2000, 100)), 0, 1e-6);
  auto spot = cargoWater(*w, anchor, 1000, 3000);
  ASSERT_TRUE(spot);
  EXPECT_EQ(spot->east, -3000);
}

// The cases cover each removal rule. A negative DespawnAt goes at once. A ship 500 m from its
// DockPos goes before its time, while one 5000 m out waits until T reaches 50, counting T equal to
// 50. A DespawnAt of 0 never expires.
TEST(Traffic, LifecycleRemovesShipsAtTheirTimeOrTheirDock) {
  auto w = emptySea();
  Entity e;
  e.Kind = Kind::Merchant;
  e.Pos = w->Player->Pos;
  e.DespawnAt = -1;
  Entity& transit = w->Add(e);
  e.DespawnAt = 50;
  e.DockPos = Shift(e.Pos, 500, 0);
  Entity& docked = w->Add(e);
  e.DockPos = Shift(e.Pos, 5000, 0);
  Entity& waiting = w->Add(e);
  e.DespawnAt = 0;
  Entity& forever = w->Add(e);
  w->T = 10;
  updateTrafficLifecycle(*w);
  EXPECT_FALSE(transit.Alive);
  EXPECT_FALSE(docked.Alive);
  EXPECT_TRUE(waiting.Alive);
  EXPECT_TRUE(forever.Alive);
  w->T = 50;
  updateTrafficLifecycle(*w);
  EXPECT_FALSE(waiting.Alive);
  EXPECT_TRUE(forever.Alive);
}

// On a transit leg the sea travels with the boat: stragglers are dropped and
// every class re-forms about its new position.
TEST(Traffic, OnATransitTheFleetDropsAndReformsRoundTheBoat) {
  // CampaignOn is set before maintainSea is expected to populate the full fleet of 10 fishing
  // boats and 8 cargo ships.
  auto w = emptySea();
  w->CampaignOn = true;
  maintainSea(*w);
  ASSERT_EQ(ofTraffic(*w, Traffic::Fishing).size(), 10u);
  ASSERT_EQ(ofTraffic(*w, Traffic::Cargo).size(), 8u);
  auto oldFleet = ofTraffic(*w, Traffic::Fishing);
  auto oldCruise = ofTraffic(*w, Traffic::Cruise);

  w->LegIndex = 1;
  // The boat is moved 60 km east of the old shelf anchor on a transit leg. Every old fishing boat
  // must die, and each new ship must be within 20 km of the boat.
  w->Player->Pos = Shift(shelfAnchor(*w), 60000, 0);
  maintainSea(*w);
  for (const Entity* e : oldFleet) EXPECT_FALSE(e->Alive);
  for (Traffic t : {Traffic::Fishing, Traffic::Cargo}) {
    auto ships = ofTraffic(*w, t);
    EXPECT_EQ(ships.size(), t == Traffic::Fishing ? 10u : 8u);
    for (const Entity* e : ships) EXPECT_LT(Dist(e->Pos, w->Player->Pos), 20000);
  }
  // The cruise ship is not dropped; it turns back for the boat.
  ASSERT_TRUE(oldCruise[0]->Alive);
  // The cruise ship survives the move and is only re-aimed: its heading must lie within 0.2 rad of
  // the bearing to the boat.
  EXPECT_NEAR(oldCruise[0]->Heading, Aim(oldCruise[0]->Pos, w->Player->Pos), 0.2);
}

TEST(Traffic, TheTransitMerchantWaitsAheadAndIsReplacedOnceFarAstern) {
  auto w = emptySea();
  const Vec2 home = Shift(w->Player->Pos, 0, 200000);  // due north
  // Home is 200 km north. The single merchant is expected about 8 km dead ahead, heading π/2, at 7
  // m/s, with a negative DespawnAt. A second call must not add another.
  maintainTransitMerchant(*w, home);
  ASSERT_EQ(w->Entities.size(), 2u);
  Entity& first = *w->Entities.back();
  const Vec2 off = EastNorth(w->Player->Pos, first.Pos);
  EXPECT_NEAR(off.X, 0, 1);
  EXPECT_NEAR(off.Y, 8000, 500);
  EXPECT_NEAR(first.Heading, kPi / 2, 1e-9);
  EXPECT_EQ(first.Speed, 7);
  EXPECT_LT(first.DespawnAt, 0);
  maintainTransitMerchant(*w, home);
  EXPECT_EQ(w->Entities.size(), 2u);

  // Fifteen kilometres astern is the cut-off. At 14999 m past the merchant the boat keeps it, and
  // at 15001 m the merchant dies and a fresh one appears more than 7 km ahead.
  w->Player->Pos = Shift(first.Pos, 0, 14999);
  maintainTransitMerchant(*w, home);
  EXPECT_TRUE(first.Alive);
  w->Player->Pos = Shift(first.Pos, 0, 15001);
  maintainTransitMerchant(*w, home);
  EXPECT_FALSE(first.Alive);
  ASSERT_EQ(w->Entities.size(), 3u);
  EXPECT_GT(EastNorth(w->Player->Pos, w->Entities.back()->Pos).Y, 7000);
}

TEST(Traffic, TheTransitMerchantNeverSpawnsAshore) {
  auto w = emptySea();
  const Vec2 home = Shift(w->Player->Pos, 0, 200000);
  const Vec2 ahead = Shift(w->Player->Pos, 0, 8000);
  Terrain cape = testing_coast::terrainOf(
      {testing_coast::box(ahead.X - 0.004, ahead.Y - 0.006, ahead.X + 0.004, ahead.Y + 0.006)});
  w->Terrain = &cape;
  maintainTransitMerchant(*w, home);
  ASSERT_EQ(w->Entities.size(), 2u);
  EXPECT_FALSE(IsLand(&cape, w->Entities.back()->Pos.X, w->Entities.back()->Pos.Y));
}

}  // namespace
}  // namespace sim
