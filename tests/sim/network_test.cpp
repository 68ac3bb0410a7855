// The overwatch network: node orbits, network tracks on and off the net,
// remembered blind tracks, the merged quality accessors and the weapons' fix.
#include "sim/network.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sensor_fixture.h"
#include "sim/sonar.h"
#include "sim/theaters.h"

namespace sim {
namespace {

using testing::addHull;
using testing::contactOf;
using testing::emptySea;
using testing::seconds;
using testing::sensorTick;
using testing::sensorTicks;

// A boat at a depth of 10 sets Networked after a tick and one at 60 clears it, as the tests below
// check.
constexpr double kOnTheNet = 10;  // a boat this shallow is on the radio
constexpr double kDeep = 60;

// Collects the alive Overwatch entities in the order of w.Entities, so two calls give equal
// vectors only when the same nodes are alive in the same order; the retargeting test depends on
// this.
std::vector<const Entity*> liveNodes(const World& w) {
  std::vector<const Entity*> nodes;
  for (const Entity* e : w.Entities) {
    if (e->Alive && e->Kind == Kind::Overwatch) nodes.push_back(e);
  }
  return nodes;
}

// A ship 20 km east of the boat, far outside own sonar range, under a node
// that covers both.
struct Network : ::testing::Test {
  std::unique_ptr<World> w = emptySea();
  // The node sits over the boat with 30 km coverage and no wander, so the ship 20 km east is
  // covered from the first tick.
  Entity& node = w->spawnNode(w->Player->Pos, 30000, 0);
  Entity& ship = addHull(*w, {.east = 20000, .vel = {5, 0}});
  // Scratch storage handed to ContactList, which returns its result through it.
  std::vector<const Contact*> buffer;  // the contact list's
  const Contact* contact() const { return contactOf(*w, ship.ID); }
};

// With clock 20 and wander 0.4 the orbit angle is a = 0.05 × 20 + 0.4 = 1.4 rad, giving an offset
// of 1500 cos a m east and 900 sin a m north of the station; the node rides at depth 0 with zero
// velocity.
TEST_F(Network, NodesFlyAnEllipseAboutTheirStation) {
  Entity& other = w->spawnNode({131, 16}, 5000, 0.4);
  w->SetClock(20);
  w->updateOverwatch();
  double a = 0.05 * 20 + 0.4;
  EXPECT_EQ(other.Pos, Shift({131, 16}, 1500 * std::cos(a), 900 * std::sin(a)));
  EXPECT_EQ(other.Depth, 0);
  EXPECT_EQ(other.Vel, Vec2{});
  EXPECT_EQ(other.Len, 8);
}

TEST_F(Network, OnTheNetACoveredShipShowsAtItsTrueRange) {
  w->Player->Depth = kOnTheNet;
  sensorTick(*w);
  EXPECT_TRUE(w->Networked);
  ASSERT_NE(contact(), nullptr);
  EXPECT_NEAR(contact()->NetQ, 0.5 + 2.0 / 60, 1e-12);
  EXPECT_EQ(contact()->Quality, 0);
  EXPECT_EQ(contact()->NetPos, ship.Pos);
  EXPECT_EQ(contact()->NetVel, ship.Vel);
  EXPECT_EQ(contact()->Pos, ship.Pos);
  EXPECT_NEAR(contact()->Range, 20000, 5);
  EXPECT_NEAR(contact()->Bearing, 0, 1e-3);
  EXPECT_TRUE(NetSourced(*w, contact()));
  EXPECT_EQ(ContactList(*w, buffer).size(), 1u);

  sensorTicks(*w, seconds(0.2) - 1);
  EXPECT_NEAR(contact()->NetQ, 0.9, 1e-9);
  EXPECT_NEAR(contact()->BlindQ, 0.9, 1e-9);
}

// Deep, the net keeps building NetQ to 0.9 and NetPos, but nothing is shown: the contact is
// neither visible nor blind, and BlindQ stays 0 because it is only filled while networked.
TEST_F(Network, OffTheNetTheReportsAreKeptButNotShown) {
  w->Player->Depth = kDeep;
  sensorTicks(*w, seconds(1));
  EXPECT_FALSE(w->Networked);
  ASSERT_NE(contact(), nullptr);
  EXPECT_DOUBLE_EQ(contact()->NetQ, 0.9);
  EXPECT_EQ(contact()->NetPos, ship.Pos);
  EXPECT_EQ(contact()->BlindQ, 0) << "never seen on the net, so nothing to remember";
  EXPECT_FALSE(Visible(*w, contact()));
  EXPECT_FALSE(Blind(*w, contact()));
  EXPECT_TRUE(ContactList(*w, buffer).empty());
}

TEST_F(Network, AShipLeavingCoverageLosesItsNetTrackInAboutASecond) {
  sensorTicks(*w, seconds(1));
  // 60 km east is outside the node's 30 km coverage, so NetQ drains at 0.7 per second: 0.9 − 0.84
  // = 0.06 after 1.2 s, and one tick later it is under kTrackQuality.
  ship.Pos = Shift(w->Player->Pos, 60000, 0);
  sensorTicks(*w, seconds(1.2));
  EXPECT_NEAR(contact()->NetQ, 0.9 - 0.7 * 1.2, 1e-9);
  sensorTick(*w);
  EXPECT_LT(contact()->NetQ, kTrackQuality);
}

// BlindQ ages at 0.011 per second off the net, 0.9 − 0.11 = 0.79 after 10 s, while Pos
// dead-reckons from the last report at NetVel, 5 m/s × 10 s = 50 m east. After 78 s, 0.042 is left
// and the contact survives; one more second takes it to about 0.031, and the contact is dropped.
TEST_F(Network, OffTheNetABlindTrackDeadReckonsAndAgesUntilDropped) {
  w->Player->Depth = kOnTheNet;
  sensorTicks(*w, seconds(1));
  const Vec2 lastReport = ship.Pos;
  // The boat goes deep and the overwatch goes home in the same tick.
  w->Player->Depth = kDeep;
  node.Alive = false;
  sensorTicks(*w, seconds(10));
  const Contact* c = contact();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Blind(*w, c));
  EXPECT_FALSE(Visible(*w, c));
  EXPECT_NEAR(BlindQuality(*w, c), 0.9 - 0.011 * 10, 1e-6);
  EXPECT_NEAR(Dist(c->Pos, Shift(lastReport, 50, 0)), 0, 0.01) << "10 s at 5 m/s east";
  EXPECT_EQ(c->NetQ, 0);

  sensorTicks(*w, seconds(68));  // 78 s off the net: 0.042 left
  ASSERT_NE(contact(), nullptr);
  sensorTicks(*w, seconds(1));
  EXPECT_EQ(contact(), nullptr);
}

// spawnOverwatch posts two nodes on the first leg's stations. Retargeting to a leg without
// stations leaves the same node objects alive. A leg with stations kills them and spawns two new
// nodes.
TEST_F(Network, RetargetingRestationsTheNodesOfAQuotaLegOnly) {
  node.Alive = false;
  w->spawnOverwatch();
  auto legs = CampaignLegs();
  auto first = liveNodes(*w);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->LastKnown, (Vec2{119.26, 12.2}));
  EXPECT_EQ(first[0]->Coverage, 11000);
  EXPECT_EQ(first[0]->Wander, 0.4);
  EXPECT_EQ(first[1]->LastKnown, (Vec2{119.3, 12.2}));
  EXPECT_EQ(first[1]->Coverage, 6000);
  EXPECT_EQ(first[1]->Wander, 2.6);

  w->retargetOverwatch(legs[1]);  // a transit leg has no stations
  EXPECT_EQ(liveNodes(*w), first);

  w->retargetOverwatch(legs[2]);
  auto marianas = liveNodes(*w);
  ASSERT_EQ(marianas.size(), 2u);
  EXPECT_FALSE(first[0]->Alive);
  EXPECT_FALSE(first[1]->Alive);
  EXPECT_EQ(marianas[0]->LastKnown, (Vec2{144.96, 12.0}));
  EXPECT_EQ(marianas[1]->LastKnown, (Vec2{145.0, 12.0}));
}

TEST_F(Network, ASecondStationWithoutCoverageSeesNothing) {
  node.Alive = false;
  Vec2 far = Shift(w->Player->Pos, 0, 80000);
  // Station A lies 80 km north with only 1 km of coverage and station B sits on the ship with
  // none, so neither covers the ship and no contact forms.
  w->retargetOverwatch({.WatchALon = far.X,
                        .WatchALat = far.Y,
                        .CovA = 1000,
                        .WatchBLon = ship.Pos.X,
                        .WatchBLat = ship.Pos.Y,
                        .CovB = 0});
  ASSERT_EQ(liveNodes(*w).size(), 2u);
  sensorTicks(*w, seconds(1));
  EXPECT_EQ(contact(), nullptr);
}

// Networked, EffQuality takes the larger of own and net quality and NetSourced holds only when the
// net value is the larger; off the net only own quality counts. An EffQuality of 0.05 is too weak
// to be visible, while 0.2 is enough. BlindQuality returns BlindQ only while the track isn't
// visible. Blind also needs enough of it: 0.5 passes and 0.05 does not.
TEST(NetQuality, AccessorsMergeOwnAndNetworkQuality) {
  struct Case {
    bool networked;
    double own, net, blind;
    double eff;
    bool visible, netSourced, blindTrack;
    double blindQ;
  } cases[] = {
      {false, 0.3, 0.8, 0, 0.3, true, false, false, 0},
      {true, 0.3, 0.8, 0, 0.8, true, true, false, 0},
      {true, 0.3, 0.2, 0, 0.3, true, false, false, 0},
      {true, 0, 0.05, 0.5, 0.05, false, false, true, 0.5},
      {false, 0.05, 0, 0.05, 0.05, false, false, false, 0.05},
      {false, 0.2, 0, 0.7, 0.2, true, false, false, 0},
  };
  auto w = emptySea();
  for (const auto& k : cases) {
    w->Networked = k.networked;
    Contact c{.Quality = k.own, .NetQ = k.net, .BlindQ = k.blind};
    EXPECT_DOUBLE_EQ(EffQuality(*w, &c), k.eff) << k.own << " " << k.net;
    EXPECT_EQ(Visible(*w, &c), k.visible) << k.own << " " << k.net;
    EXPECT_EQ(NetSourced(*w, &c), k.netSourced) << k.own << " " << k.net;
    EXPECT_EQ(Blind(*w, &c), k.blindTrack) << k.own << " " << k.net;
    EXPECT_DOUBLE_EQ(BlindQuality(*w, &c), k.blindQ) << k.own << " " << k.net;
  }
  // A null contact reads as no track at all in every accessor.
  EXPECT_EQ(EffQuality(*w, nullptr), 0);
  EXPECT_FALSE(Visible(*w, nullptr));
  EXPECT_FALSE(NetSourced(*w, nullptr));
  EXPECT_FALSE(Blind(*w, nullptr));
  EXPECT_EQ(BlindQuality(*w, nullptr), 0);
}

// A report is led by NetVel for its age: at 24.9 s old, 10 m/s × 24.9 s = 249 m east of NetPos. At
// 25 s, or with NetQ 0.05, the weapon falls back to the contact's own Pos and Vel, whose fix is 5
// s old. An own fix 15 s old, or own Quality 0.05, gives no fix, and the weapon is left untouched.
TEST(DatalinkFix, LeadsAFreshReportElseFallsBackToAnOwnFix) {
  const Vec2 reported{130.2, 15.1};
  const Vec2 heard{130.21, 15.1};
  struct Case {
    const char* what;
    double t, netQ, quality, lastFix;
    bool found;
    Vec2 point;
  } cases[] = {
      {"report 24.9 s old", 124.9, 0.5, 0.3, 120, true, Shift(reported, 249, 0)},
      {"report 25 s old", 125, 0.5, 0.3, 120, true, heard},
      {"report too weak", 110, 0.05, 0.3, 105, true, heard},
      {"own fix 15 s old", 125, 0.5, 0.3, 110, false, {}},
      {"own track too weak", 125, 0.5, 0.05, 124, false, {}},
  };
  for (const auto& k : cases) {
    auto w = emptySea();  // off the net: the weapon takes the reports itself
    w->SetClock(k.t);
    Contact c{.Pos = heard,
              .Vel = {1, 2},
              .Quality = k.quality,
              .LastFix = k.lastFix,
              .NetQ = k.netQ,
              .NetLast = 100,
              .NetPos = reported,
              .NetVel = {10, 0}};
    Entity weapon{.LastKnown = {1, 1}, .LastFixAt = 3};
    auto fix = datalinkFix(*w, weapon, c);
    ASSERT_EQ(fix.has_value(), k.found) << k.what;
    if (!k.found) {
      EXPECT_EQ(weapon.LastKnown, (Vec2{1, 1})) << k.what;
      EXPECT_EQ(weapon.LastFixAt, 3) << k.what;
      continue;
    }
    EXPECT_NEAR(Dist(*fix, k.point), 0, 1e-6) << k.what;
    EXPECT_EQ(weapon.LastKnown, *fix) << k.what;
    EXPECT_EQ(weapon.TargetVel, (k.point == heard ? c.Vel : c.NetVel)) << k.what;
    EXPECT_EQ(weapon.LastFixAt, k.t) << k.what;
  }
}

}  // namespace
}  // namespace sim
