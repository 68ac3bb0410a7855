// Torpedo defence: the decoy rack, the enemy torpedo's seeker against
// decoys, its hit, the warning radius and the interceptor.
#include <gtest/gtest.h>

#include <cmath>

#include "sensor_fixture.h"
#include "sim/defense.h"
#include "sim/enemies.h"

namespace sim {
namespace {

using testing::drained;
using testing::emptySea;

// Builds an enemy torpedo at the given east and north offset in metres from the boat, depthAbove
// metres shallower than it, aimed at the boat, at speed 11 with fuel 130 and the boat as its
// target. For example, addInbound(w, 0, 500) puts it 500 m due north, pointing south.
Entity& addInbound(World& w, double east, double north, double depthAbove = 0) {
  Entity t;
  t.Kind = Kind::Inbound;
  t.Pos = Shift(w.Player->Pos, east, north);
  t.Depth = w.Player->Depth - depthAbove;
  t.Heading = Aim(t.Pos, w.Player->Pos);
  t.Speed = 11;
  t.Fuel = 130;
  t.TargetID = w.Player->ID;
  return w.Add(t);
}

// A decoy at the given spot and at the boat's depth, with noise 6000 and fuel 22; the seduction
// tests measure their ranges from it.
Entity& addDecoy(World& w, Vec2 at) {
  Entity d;
  d.Kind = Kind::Decoy;
  d.Pos = at;
  d.Depth = w.Player->Depth;
  d.Noise = 6000;
  d.Fuel = 22;
  return w.Add(d);
}

TEST(Decoys, TheRackFiresEveryFourSecondsUntilEmpty) {
  auto w = emptySea();
  // Heading pi/2 points the boat north, so a decoy dropped astern should drift south at 0.8, which
  // is the check on Vel.Y.
  w->Player->Heading = kPi / 2;
  w->DeployDecoy();
  EXPECT_EQ(w->Decoys, 7);
  auto launched = drained(*w, EventType::Decoy);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].Msg, "DECOY DEPLOYED — NOISEMAKER HOT");
  const Entity& d = *w->Entities.back();
  EXPECT_EQ(d.Kind, Kind::Decoy);
  EXPECT_NEAR(d.Vel.Y, -0.8, 1e-12);  // astern of a northbound boat
  EXPECT_EQ(d.Depth, w->Player->Depth);

  // The first decoy went at T 0, so T 3.9 is refused and T 4 is allowed. The rack drops from 7 to
  // 6 only on the second of these calls.
  w->T = 3.9;
  w->DeployDecoy();
  EXPECT_EQ(w->Decoys, 7);
  w->T = 4;
  w->DeployDecoy();
  EXPECT_EQ(w->Decoys, 6);

  w->Decoys = 0;
  w->T = 100;
  // Events left from the earlier calls are cleared, so the single Misfire checked next comes from
  // the empty rack.
  w->DrainEvents();
  w->DeployDecoy();
  auto refused = drained(*w, EventType::Misfire);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].Msg, "DECOY RACK EMPTY");
}

TEST(Decoys, TheRackRegainsOneEveryTenSecondsUpToEight) {
  auto w = emptySea();
  w->DeployDecoy();
  w->DeployDecoy();  // held by the four-second interval
  EXPECT_EQ(w->Decoys, 7);
  w->Decoys = 5;
  int steps = 0;
  while (w->Decoys < 8 && steps < 10000) w->regenDecoys(), ++steps;
  EXPECT_NEAR(steps, 3 * 600, 3);
  for (int i = 0; i < 1200; ++i) w->regenDecoys();
  EXPECT_EQ(w->Decoys, 8);
  // With the rack full the regain timer stays at 10.
  EXPECT_EQ(w->decoyRT, 10);
}

// A torpedo 500 m from a stopped, quiet boat and a decoy 100 m from the
// torpedo: the seeker may be drawn off every tick, 18 times in a hundred.
TEST(Inbound, ALoudDecoyNearbySeducesAtEighteenPercentATick) {
  auto w = emptySea();
  // Both worlds start from the same seed. Each value the twin draws matches the draw the world
  // makes on the same tick, so the twin says in advance which trials should seduce.
  auto twin = emptySea();  // the same seed: its draws foretell the world's
  Entity& torp = addInbound(*w, 0, 500);
  const Entity& decoy = addDecoy(*w, Shift(torp.Pos, 100, 0));
  const Entity start = torp;
  int seduced = 0;
  constexpr int kTrials = 400;
  for (int i = 0; i < kTrials; ++i) {
    // Each trial restores the torpedo to its starting copy, so all 400 trials are the same first
    // tick and differ only in the random draw.
    torp = start;
    w->updateEnemyTorpedo(torp);
    const bool expect = twin->rnd() < 0.18;
    EXPECT_EQ(torp.TargetID == decoy.ID, expect) << "trial " << i;
    seduced += expect;
  }
  // At 18% of 400 trials about 72 should seduce. The bounds of 48 and 96 catch a wrong rate
  // without being tight on the count.
  EXPECT_GT(seduced, kTrials * 0.12);
  EXPECT_LT(seduced, kTrials * 0.24);
  // After 400 updates the two streams still agree on their next value, which holds only if each
  // update drew exactly once.
  EXPECT_EQ(w->rnd(), twin->rnd());  // one draw a tick, no more
  auto deflected = drained(*w, EventType::Deflected);
  ASSERT_EQ(static_cast<int>(deflected.size()), seduced);
  EXPECT_EQ(deflected[0].Msg, "SEEKER DEFLECTED — OFF TRACK");
}

TEST(Inbound, ADecoyBeyondTheSeekersReachIsNeverHeard) {
  auto w = emptySea();
  auto twin = emptySea();
  Entity& torp = addInbound(*w, 0, 5000);
  // A decoy 951 m off lies beyond the seeker's reach. Over 200 trials the torpedo keeps the boat
  // as its target.
  addDecoy(*w, Shift(torp.Pos, 951, 0));
  const Entity start = torp;
  for (int i = 0; i < 200; ++i) {
    torp = start;
    w->updateEnemyTorpedo(torp);
    ASSERT_EQ(torp.TargetID, w->Player->ID);
  }
  EXPECT_EQ(w->rnd(), twin->rnd());  // not even a draw
}

TEST(Inbound, ASeducedTorpedoDiesOnItsDecoyOrComesBackForTheBoat) {
  auto w = emptySea();
  Entity& torp = addInbound(*w, 0, 1500);
  // A decoy 20 m off is close enough that one update ends both the torpedo and the decoy, and
  // reports the blast against the decoy.
  Entity& decoy = addDecoy(*w, Shift(torp.Pos, 20, 0));
  torp.TargetID = decoy.ID;
  w->updateEnemyTorpedo(torp);
  EXPECT_FALSE(torp.Alive);
  EXPECT_FALSE(decoy.Alive);
  auto blasts = drained(*w, EventType::Explosion);
  ASSERT_EQ(blasts.size(), 1u);
  EXPECT_EQ(blasts[0].Msg, "DECOY ABSORBED — NO DAMAGE");
  EXPECT_EQ(blasts[0].Who, Kind::Decoy);

  Entity& second = addInbound(*w, 0, 1500);
  // The second torpedo is pointed at the spent decoy. It turns back to the boat and survives the
  // update.
  second.TargetID = decoy.ID;  // the decoy is spent
  w->updateEnemyTorpedo(second);
  EXPECT_EQ(second.TargetID, w->Player->ID);
  EXPECT_TRUE(second.Alive);
}

TEST(Inbound, HitsInsideTheDepthWindowOnly) {
  struct Case {
    double above;
    bool hit;
  };
  for (const Case& k : {Case{40, true}, Case{50, false}}) {
    auto w = emptySea();
    // The torpedo starts 30 m east. At 40 m above the boat it hits and takes HP from 160 to 144;
    // at 50 m above it passes by.
    Entity& torp = addInbound(*w, 30, 0, k.above);
    w->updateEnemyTorpedo(torp);
    EXPECT_EQ(!torp.Alive, k.hit) << k.above;
    EXPECT_EQ(w->Player->HP, k.hit ? 160 - 16 : 160) << k.above;
    auto hits = drained(*w, EventType::HullHit);
    ASSERT_EQ(hits.size(), k.hit ? 1u : 0u);
    if (k.hit) {
      EXPECT_EQ(hits[0].Amount, 16);
      EXPECT_EQ(hits[0].Msg, "TORPEDO HIT — HULL BREACH");
    }
  }
}

TEST(Inbound, RunsOutOfFuelAndDives) {
  auto w = emptySea();
  Entity& torp = addInbound(*w, 0, 1500, 50);
  // The fuel lasts two ticks. After the first update it still runs, its speed up by 0.1 and its
  // depth up by 2*kTick; the second update ends it with one Dud event.
  torp.Fuel = 2 * kTick;
  torp.Speed = 6;
  w->updateEnemyTorpedo(torp);
  EXPECT_NEAR(torp.Speed, 6.1, 1e-12);
  EXPECT_NEAR(torp.Depth, w->Player->Depth - 50 + 2 * kTick, 1e-9);
  EXPECT_TRUE(torp.Alive);
  w->updateEnemyTorpedo(torp);
  EXPECT_FALSE(torp.Alive);
  auto duds = drained(*w, EventType::Dud);
  ASSERT_EQ(duds.size(), 1u);
  EXPECT_EQ(duds[0].Msg, "INBOUND TORPEDO EXHAUSTED");
}

TEST(Inbound, ACorvettesTorpedoLeavesFromItsBowAtTheBoatsDepth) {
  auto w = emptySea();
  w->Player->Depth = 130;
  // The corvette lies 1000 m east, so its torpedo starts 42.5 m from it, heading west, at the
  // boat's 130 m depth. The launch message gives the bearing as 090.
  Entity c = newCorvette(*w, 0, Shift(w->Player->Pos, 1000, 0));
  Entity& corvette = w->Add(c);
  w->launchEnemyTorpedo(corvette);
  const Entity& t = *w->Entities.back();
  EXPECT_EQ(t.Kind, Kind::Inbound);
  EXPECT_NEAR(Dist(t.Pos, corvette.Pos), 42.5, 0.01);
  EXPECT_NEAR(std::abs(t.Heading), kPi, 1e-6);  // the boat lies still due west
  EXPECT_EQ(t.Depth, 130);
  EXPECT_EQ(t.TargetID, w->Player->ID);
  EXPECT_EQ(t.Fuel, 130);
  auto launched = drained(*w, EventType::Torpedo);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].Msg, "TORPEDO IN THE WATER — INBOUND BRG 090°");
}

TEST(Inbound, TheWarningRadiusShrinksWithBrownoutAndListsNearestFirst) {
  auto w = emptySea();
  // With brownout at 0.5, torpedoes at 300, 1200 and 1510 m are heard but the one at 1530 m is
  // not. The list comes back nearest first.
  w->Brownout = 0.5;
  const Entity& mid = addInbound(*w, 0, 1200);
  addInbound(*w, 1530, 0);
  const Entity& edge = addInbound(*w, -1510, 0);
  const Entity& near = addInbound(*w, 0, -300);
  auto heard = IncomingTorpedoes(*w);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], &near);
  EXPECT_EQ(heard[1], &mid);
  EXPECT_EQ(heard[2], &edge);

  // Asked again: as near as the nearest comes after it, and the dead are gone.
  const Entity& twin = addInbound(*w, 0, -300);
  w->Ent(mid.ID)->Alive = false;
  heard = IncomingTorpedoes(*w);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], &near);
  EXPECT_EQ(heard[1], &twin);
  EXPECT_EQ(heard[2], &edge);
  // The displays' read of the same list: its head, and none once it is empty.
  EXPECT_EQ(NearestIncomingTorpedo(*w), &near);
  // Once every listed torpedo is dead, the nearest-torpedo read returns nullptr.
  for (Entity* e : heard) e->Alive = false;
  EXPECT_EQ(NearestIncomingTorpedo(*w), nullptr);
}

TEST(Interceptor, DestroysALiveStrikeOrExpiresAfterThirtySeconds) {
  auto w = emptySea();
  Entity strike;
  strike.Kind = Kind::TacNuke;
  strike.Strike = true;
  strike.Pos = Shift(w->Player->Pos, 0, 3000);
  Entity& target = w->Add(strike);
  Entity i;
  i.Kind = Kind::Interceptor;
  i.Pos = w->Player->Pos;
  i.Heading = kPi / 2;
  i.Speed = 40;
  i.Fuel = 30;
  i.TargetID = target.ID;
  Entity& hit = w->Add(i);
  // At most 600 updates are run, and the loop stops as soon as the interceptor dies on its strike
  // 3000 m north.
  for (int n = 0; n < 600 && hit.Alive; ++n) w->updateInterceptor(hit);
  EXPECT_FALSE(target.Alive);
  auto kills = drained(*w, EventType::Intercept);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].Msg, "INTERCEPT — INBOUND DESTROYED");

  // The target has burst already: straight on, then spent.
  Entity& late = w->Add(i);
  int ticks = 0;
  while (late.Alive && ticks < 4000) w->updateInterceptor(late), ++ticks;
  EXPECT_NEAR(ticks, 1800, 1);
  EXPECT_DOUBLE_EQ(late.Heading, kPi / 2);
  EXPECT_EQ(late.Speed, 1100);
  auto spent = drained(*w, EventType::Dud);
  ASSERT_EQ(spent.size(), 1u);
  EXPECT_EQ(spent[0].Msg, "INTERCEPTOR SPENT");
  EXPECT_EQ(spent[0].Who, Kind::Interceptor);
}

}  // namespace
}  // namespace sim
