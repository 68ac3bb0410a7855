// Strategic and network-targeted strikes: the SLBM on the objective twice,
// bursts naming bases, the tactical missile's own blast, the KRAIT's dead
// reckoning and straight run, and the enemy's strikes.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/bases.h"
#include "sim/fire.h"
#include "weapons_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::countOf;
using testing::drained;
using testing::emptySea;
using testing::holdContact;
using testing::seconds;
using testing::weaponTick;
using testing::weaponTicks;

// Looks a base up in BaseTable by name and flags a test failure when the name is unknown.
const Base& baseNamed(std::string_view name) {
  int idx = baseIndex(name);
  EXPECT_GE(idx, 0) << name;
  return BaseTable()[idx];
}

bool baseDead(const World& w, std::string_view name) {
  int idx = baseIndex(name);
  // Reads false when the index lies beyond BaseDead, which may hold fewer entries than the base
  // table.
  return idx < static_cast<int>(w.BaseDead.size()) && w.BaseDead[idx];
}

struct Strikes : ::testing::Test {
  std::unique_ptr<World> w = emptySea();

  // A missile at a point, running toward its aim.
  Entity& missile(Kind kind, Vec2 at, Vec2 aim, double fuel = 360) {
    Entity e;
    e.Kind = kind;
    e.Pos = at;
    e.Heading = Aim(at, aim);
    e.Fuel = fuel;
    e.LastKnown = aim;
    e.TargetID = -1;
    return w->Add(e);
  }
  // Ticks the weapons until the missile dies or maxTicks pass, keeping every event drained along
  // the way.
  std::vector<Event> flyOut(const Entity& m, int maxTicks = seconds(400)) {
    std::vector<Event> out;
    for (int i = 0; i < maxTicks && m.Alive; ++i) {
      weaponTick(*w);
      for (Event& e : w->DrainEvents()) out.push_back(e);
    }
    return out;
  }
};

// Arming sets the objective as target and queues a fleet message. An empty name tags the aim as
// AREA, a base name tags it with that name, and the aim point follows the last call.
TEST_F(Strikes, ArmingTheTaskAndAimingTheSLBM) {
  w->ArmICBMTasking();
  EXPECT_TRUE(w->ICBMArmed);
  EXPECT_EQ(w->ICBMTarget, kObjectivePoint);
  EXPECT_EQ(w->ICBMTargetName, "OBJECTIVE KOMPAS — N. BUSUANGA");
  EXPECT_EQ(w->FleetQ.back(), "NAVAL COMMAND: STRIKE TASK DELTA");
  EXPECT_EQ(icbmAimPoint(*w), kObjectivePoint);
  w->PlayerAimICBM("", 121, 13);
  w->PlayerAimICBM("CORON", 120.014, 12.057);
  auto tasking = drained(*w, EventType::Tasking);
  ASSERT_EQ(tasking.size(), 2u);
  EXPECT_EQ(tasking[0].Msg, "SLBM AIM — AREA");
  EXPECT_EQ(tasking[1].Msg, "SLBM AIM — CORON");
  EXPECT_EQ(icbmAimPoint(*w), (Vec2{120.014, 12.057}));
}

// The first burst at the objective scores 6000, spends one nuke and kills CORON. The second burst
// raises no events, adds no score and leaves a 40 HP merchant 300 m from the objective afloat.
TEST_F(Strikes, ASecondSLBMOnTheObjectiveOnlyBreaksWhatIsLeft) {
  w->ArmICBMTasking();
  Vec2 west = Shift(kObjectivePoint, -30000, 0);
  Entity& first = missile(Kind::ICBM, west, kObjectivePoint);
  Entity& second = missile(Kind::ICBM, Shift(west, -5000, 0), kObjectivePoint);
  auto events = flyOut(first);
  EXPECT_TRUE(w->ICBMComplete);
  EXPECT_EQ(w->Score, 6000);
  EXPECT_EQ(w->NukesUsed, 1);
  EXPECT_TRUE(baseDead(*w, "CORON"));
  EXPECT_EQ(countOf(events, EventType::ICBMBurst), 1);
  EXPECT_EQ(countOf(events, EventType::BaseDead), 1);
  EXPECT_EQ(testing::countOf(events, EventType::ICBMBurst), 1);
  for (const Event& e : events) {
    std::string want = e.Type == EventType::ICBMBurst  ? "KOMPAS DESTROYED"
                       : e.Type == EventType::BaseDead ? "BASE LOST — CORON"
                                                       : e.Msg;
    EXPECT_EQ(e.Msg, want);
  }
  Entity& late = addHull(*w, {.kind = Kind::Merchant});
  late.Pos = Shift(kObjectivePoint, 300, 0);
  late.HP = 40;
  auto again = flyOut(second);
  EXPECT_FALSE(second.Alive);
  EXPECT_TRUE(again.empty()) << again.front().Msg;
  EXPECT_EQ(w->Score, 6000);
  EXPECT_TRUE(late.Alive) << "no hull blast from the second burst";
  // Networked, with the SLBM slot selected, fire control refuses a spent objective.
  w->Networked = true;
  w->SelWeapon = kSlotSLBM;
  EXPECT_EQ(FireSolution(*w).Text(), "OBJECTIVE ALREADY DESTROYED");
}

// A burst 60 m from TENDER NORTH names it, and one 80 m off reads AREA, but both kill the base. A
// blue base lost comes first among the events and leaves Escalation at 0.
TEST_F(Strikes, ABurstNamesTheBaseWithin70mAndKillsOutTo900m) {
  struct Case {
    double offsetM;
    std::string_view burst;
  } cases[] = {{60, "SLBM BURST — TENDER NORTH"}, {80, "SLBM BURST — AREA"}};
  for (const Case& c : cases) {
    w = emptySea();
    w->CampaignOn = true;
    Vec2 at = Shift(baseNamed("TENDER NORTH").Pos, c.offsetM, 0);
    Entity& slbm = missile(Kind::ICBM, at, at);
    // The missile starts on its own aim point, so Aim gives no useful heading and one is set by
    // hand.
    slbm.Heading = kPi / 2;
    auto events = flyOut(slbm);
    auto burst = std::find_if(events.begin(), events.end(),
                              [](const Event& e) { return e.Type == EventType::ICBMBurst; });
    ASSERT_NE(burst, events.end());
    EXPECT_EQ(burst->Msg, c.burst);
    EXPECT_EQ(w->NukesUsed, 1);
    EXPECT_TRUE(baseDead(*w, "TENDER NORTH"));
    ASSERT_EQ(countOf(events, EventType::BaseDead), 1);
    EXPECT_EQ(events.front().Msg, "BLUE LOST — TENDER NORTH");
    EXPECT_EQ(w->Escalation, 0) << "a blue base lost is no declaration of war";
  }
}

// A ground-launched tactical missile 3 km from the picket kills an enemy base. That clears BaseAim
// to −1, takes Escalation to 2, queues the fleet message, raises an Alert at once and sets
// NuclearAlert.
TEST_F(Strikes, AnEnemyBaseLostInACampaignDeclaresWar) {
  w->CampaignOn = true;
  const Base& picket = baseNamed("SCS PICKET");
  w->BaseAim = baseIndex("SCS PICKET");
  Entity& tac = missile(Kind::TacNuke, Shift(picket.Pos, -3000, 0), picket.Pos, 200);
  tac.Ground = true;
  auto events = flyOut(tac);
  EXPECT_EQ(countOf(events, EventType::Nuke), 1);
  EXPECT_TRUE(baseDead(*w, "SCS PICKET"));
  EXPECT_EQ(w->BaseAim, -1);
  EXPECT_EQ(w->Escalation, 2);
  EXPECT_EQ(w->FleetQ.back(), "FLEET — WAR. QUOTA IS TEN");
  auto alert = std::ranges::find(events, EventType::Alert, &Event::Type);
  ASSERT_NE(alert, events.end()) << "the radio is down: the boat is told at once";
  EXPECT_EQ(alert->Msg, "WAR DECLARED — QUOTA IS TEN");
  EXPECT_TRUE(w->NuclearAlert);
}

// The corvette is 200 m from the boat and the watcher 8 km away: the blast sinks the corvette and
// the boat, which takes 999 damage, spares the watcher but alerts it to at least 0.6. The events
// come as Nuke, Sunk, HullHit, Detected.
TEST_F(Strikes, ATacticalBurstOnACorvetteNearTheBoatTakesTheBoatToo) {
  Entity& corvette = addHull(*w, {.kind = Kind::Corvette, .east = 200});
  corvette.HP = 95;
  Entity& watcher = addHull(*w, {.kind = Kind::Corvette, .east = 8000});
  watcher.HP = 95;
  holdContact(*w, corvette);
  Entity& tac = missile(Kind::TacNuke, Shift(w->Player->Pos, 4000, 1000), corvette.Pos, 200);
  tac.TargetID = corvette.ID;
  tac.LastFixAt = w->T;
  tac.Speed = 200;
  auto events = flyOut(tac);
  EXPECT_FALSE(corvette.Alive);
  EXPECT_TRUE(watcher.Alive);
  EXPECT_EQ(w->Player->HP, 0);
  EXPECT_GE(w->Detect[watcher.ID], 0.6);
  std::vector<EventType> order;
  for (const Event& e : events) order.push_back(e.Type);
  const std::vector<EventType> expected = {EventType::Nuke, EventType::Sunk, EventType::HullHit,
                                           EventType::Detected};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(events[1].Msg, "CORVETTE SUNK — 500 PTS");
  EXPECT_EQ(events[2].Msg, "CAUGHT IN OWN BLAST — BOAT LOST");
  EXPECT_EQ(events[2].Amount, 999);
  EXPECT_EQ(events[3].Msg, "ALL ALERTED — NUCLEAR SIGNATURE");
}

// The reports are 30 s old and the own fix 20 s old, too stale to refresh LastFixAt, so the
// missile steers on the point dead-reckoned from TargetVel and turns toward the north-running
// ship. After 120 s without a fix its heading freezes, and its 160 of fuel runs out in the last 10
// s, raising one Dud.
TEST_F(Strikes, TheKraitDeadReckonsOnStaleReportsThenFliesStraight) {
  Entity& ship = addHull(*w, {.east = 30000, .vel = {0, 10}});
  Contact& c = holdContact(*w, ship);
  c.NetQ = 0.9;
  c.NetPos = ship.Pos;
  c.NetLast = w->T - 30;
  c.LastFix = w->T - 20;
  ship.Alive = false;  // nothing for the seeker: the picture alone steers
  Entity& k = missile(Kind::OTH, w->Player->Pos, ship.Pos, 160);
  k.TargetID = ship.ID;
  k.TargetVel = {0, 10};
  k.LastFixAt = w->T;
  const double fixAt = w->T;
  weaponTicks(*w, seconds(60));
  EXPECT_EQ(k.LastFixAt, fixAt) << "stale reports never refresh the fix";
  EXPECT_GT(k.Heading, 0.01) << "turning after the dead-reckoned point";
  weaponTicks(*w, seconds(60.5));
  const double heading = k.Heading;
  weaponTicks(*w, seconds(30));
  EXPECT_EQ(k.Heading, heading) << "no fix for 120 s: straight";
  auto events = testing::drained(*w, EventType::Dud);
  EXPECT_TRUE(events.empty());
  weaponTicks(*w, seconds(10));
  EXPECT_FALSE(k.Alive);
  events = testing::drained(*w, EventType::Dud);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Msg, "KRAIT SPENT — NO ACQUISITION");
}

// A report from this tick with NetQ 0.9 gives a fix on the first tick, pulling LastKnown from the
// aim 5 km north onto the ship.
TEST_F(Strikes, TheKraitTakesAFreshNetworkFix) {
  Entity& ship = addHull(*w, {.east = 20000});
  Contact& c = holdContact(*w, ship, 0);
  c.NetQ = 0.9;
  c.NetPos = ship.Pos;
  c.NetLast = w->T;
  Entity& k = missile(Kind::OTH, w->Player->Pos, Shift(ship.Pos, 0, 5000), 160);
  k.TargetID = ship.ID;
  weaponTick(*w);
  EXPECT_EQ(k.LastFixAt, w->T);
  EXPECT_NEAR(Dist(k.LastKnown, ship.Pos), 0, 1);
}

// An enemy strike at TENDER FRONT kills the base, a merchant 200 m from it and the boat 500 m from
// it. The enemy's kills add nothing to the score, and the base-hit message comes last.
TEST_F(Strikes, EnemyStrikesBreakBasesHullsAndTheBoat) {
  const Base& front = baseNamed("TENDER FRONT");
  w->Player->Pos = Shift(front.Pos, 500, 0);
  Entity& merchant = addHull(*w, {.east = -300});
  merchant.HP = 40;
  Entity& strike = missile(Kind::ICBM, Shift(front.Pos, 0, -20000), front.Pos);
  strike.Strike = true;
  auto events = flyOut(strike);
  EXPECT_TRUE(baseDead(*w, "TENDER FRONT"));
  EXPECT_FALSE(merchant.Alive);
  EXPECT_EQ(w->Player->HP, 0);
  EXPECT_EQ(w->Score, 0) << "the enemy's kills score nothing";
  std::vector<std::string_view> msgs;
  for (const Event& e : events) msgs.push_back(e.Msg);
  EXPECT_NE(std::ranges::find(msgs, "BLUE LOST — TENDER FRONT"), msgs.end());
  EXPECT_NE(std::ranges::find(msgs, "ENEMY STRIKE — HULL LOST"), msgs.end());
  EXPECT_EQ(msgs.back(), "ENEMY STRIKE — BASE HIT");
}

TEST_F(Strikes, SpentMissilesSayWhy) {
  struct Case {
    Kind kind;
    bool ground;
    std::string_view msg;
  } cases[] = {{Kind::TacNuke, false, "TAC NUKE SPENT — NO ACQUISITION"},
               {Kind::TacNuke, true, "TAC NUKE SPENT — NO ACQUISITION"},
               {Kind::ICBM, false, "SLBM OFF COURSE — TARGET MISSED"}};
  for (const Case& c : cases) {
    w = emptySea();
    // With 2 of fuel and an aim 900 km away, each missile runs dry and raises exactly one Dud
    // naming its kind; for the tactical missile the message does not depend on Ground.
    Entity& m = missile(c.kind, w->Player->Pos, Shift(w->Player->Pos, 900000, 0), 2);
    m.Ground = c.ground;
    auto events = flyOut(m);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Type, EventType::Dud);
    EXPECT_EQ(events[0].Msg, c.msg);
    EXPECT_EQ(events[0].Who, c.kind);
  }
}

}  // namespace
}  // namespace sim
