// Fleet messages: what waits for the radio, what is dropped as stale, the
// declaration of war and the situation report.
#include "sim/fleet.h"

#include <gtest/gtest.h>

#include "campaign_fixture.h"

namespace sim {
namespace {

using namespace sim::testing;

// Depths either side of the radio: at 60 m queued messages wait, at 10 m they go out.
constexpr double kDeep = 60, kShallow = 10;

// Queue drops an empty message and keeps a non-empty one.
TEST(FleetQueue, EmptyMessagesAreNotQueued) {
  auto w = waveless(1);
  w->Queue("");
  EXPECT_EQ(w->FleetQ.size(), 0u);
  w->Queue("NAVAL COMMAND: STRIKE TASK DELTA");
  EXPECT_EQ(w->FleetQ.size(), 1u);
}

// At depth nothing is delivered and all four lines stay queued: two status lines, the strike
// tasking and the war line. Once shallow, a single Deliver sends the tasking and only the newest
// status line, drops the stale status lines and empties the queue.
TEST(FleetQueue, DeliveryWaitsForTheRadioThenDropsStaleStatusLines) {
  auto w = waveless(1);
  w->Player->Depth = kDeep;
  w->Queue("FLEET — PEACE. WEAPONS TIGHT");
  w->Queue("FLEET — TENSION. TRACK HOSTILES");
  w->ArmICBMTasking();
  w->DeclareWar();
  w->DrainEvents();
  w->Deliver();
  EXPECT_TRUE(w->DrainEvents().empty());
  EXPECT_EQ(w->FleetQ.size(), 4u);

  w->Player->Depth = kShallow;
  w->Deliver();
  EXPECT_EQ(
      drained(*w, EventType::Fleet),
      (std::vector<std::string>{"NAVAL COMMAND: STRIKE TASK DELTA", "FLEET — WAR. QUOTA IS TEN"}));
  EXPECT_EQ(w->FleetQ.size(), 0u);
}

struct WarCase {
  const char* what;
  double depth;
  bool toldAtOnce;
};

TEST(DeclareWar, TheBoatHearsOfItAtOnceOrInTheSameTicksDelivery) {
  const WarCase cases[] = {{"radio down", kDeep, true}, {"radio up", kShallow, false}};
  for (const WarCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = campaignWorld();
    w->Player->Depth = c.depth;
    w->Step({});  // the peace line goes out while the radio is up
    w->DrainEvents();
    w->Player->Pos = Shift(basePos(kFrontIdx), -1300, 0);
    w->Step({});
    // The clock goes to one tick short of SlipAt plus 360 s, so the next Step crosses it and
    // raises Escalation to 2.
    w->SetClock(w->SlipAt + 360 - kTick);
    w->Player->Depth = c.depth;
    w->Step({});
    ASSERT_EQ(w->Escalation, 2);
    const auto events = w->DrainEvents();
    const auto alerts = messagesOf(events, EventType::Alert);
    // With the radio down, war reaches the boat at once as an alert. With it up, the fleet line is
    // delivered in that same tick instead, and no alert is emitted. The first convoy sails in
    // either case.
    EXPECT_EQ(std::ranges::count(alerts, "WAR DECLARED — QUOTA IS TEN"), c.toldAtOnce ? 1 : 0);
    const auto fleet = messagesOf(events, EventType::Fleet);
    EXPECT_EQ(std::ranges::count(fleet, "FLEET — WAR. QUOTA IS TEN"), c.toldAtOnce ? 0 : 1);
    EXPECT_EQ(std::ranges::count(messagesOf(events, EventType::ConvoyOut),
                                 "CONVOY 4 MERCHANTS 2 ESCORTS — PALAWAN STAGING"),
              1)
        << "the first convoy sails at once";
  }
}

// A second declaration queues nothing more and leaves the already-scheduled nextConvoy untouched.
TEST(DeclareWar, OnlyOnce) {
  auto w = waveless(1);
  w->DeclareWar();
  w->nextConvoy = w->T + 50;
  w->DeclareWar();
  EXPECT_EQ(w->FleetQ.size(), 1u);
  EXPECT_EQ(w->nextConvoy, w->T + 50);
}

// Adds n ships of a side and class; the last one added.
Entity& addShips(World& w, int n, bool friendly, Traffic traffic, Kind kind = Kind::Merchant) {
  Entity* last = nullptr;
  for (int i = 0; i < n; ++i) {
    Entity e;
    e.Kind = kind;
    e.Friendly = friendly;
    e.Traffic = traffic;
    // Ships are spaced 100 m apart, starting 1000 m east of the boat.
    e.Pos = Shift(w.Player->Pos, 1000 + 100 * i, 0);
    last = &w.Add(e);
  }
  // Needs n of at least 1, since last is set only inside the loop.
  return *last;
}

// Hostile counts non-friendly merchants and corvettes with no traffic class: 9 + 3 = 12. Neutral
// counts cargo, fishing and cruise hulls: 20 + 2 + 1 = 23. Friendly counts 4 blue ships + 2
// corvettes = 6. The drone and the dead merchant count in none.
TEST(Sitrep, CountsHostileAndNeutralHullsUnderTheLadderWord) {
  auto w = waveless(1);
  addShips(*w, 9, false, Traffic::None);
  addShips(*w, 3, false, Traffic::None, Kind::Corvette);
  addShips(*w, 20, false, Traffic::Cargo);
  addShips(*w, 2, false, Traffic::Fishing);
  addShips(*w, 1, false, Traffic::Cruise);
  addShips(*w, 4, true, Traffic::Blue);
  addShips(*w, 2, true, Traffic::None, Kind::Corvette);
  addShips(*w, 1, false, Traffic::None, Kind::Drone);  // not a surface ship
  addShips(*w, 1, false, Traffic::None).Alive = false;
  const HullTally n = HullCounts(*w);
  EXPECT_EQ(n.Hostile, 12);
  EXPECT_EQ(n.Neutral, 23);
  EXPECT_EQ(n.Friendly, 6);

  // At depth Sitrep returns the no-fleet text and emits nothing. Shallow, it leads with the
  // escalation word (0 PEACE, 1 TENSION, 2 WAR) and emits the same text as a Fleet event.
  w->Player->Depth = kDeep;
  EXPECT_EQ(w->Sitrep(), "NO FLEET — RAISE MAST");
  EXPECT_TRUE(w->DrainEvents().empty());
  w->Player->Depth = kShallow;
  w->Escalation = 2;
  EXPECT_EQ(w->Sitrep(), "WAR — 12 HOSTILE 23 NEUTRAL");
  EXPECT_EQ(drained(*w, EventType::Fleet), std::vector<std::string>{"WAR — 12 HOSTILE 23 NEUTRAL"});
  w->Escalation = 1;
  EXPECT_EQ(w->Sitrep(), "TENSION — 12 HOSTILE 23 NEUTRAL");
  w->Escalation = 0;
  EXPECT_EQ(w->Sitrep(), "PEACE — 12 HOSTILE 23 NEUTRAL");
}

}  // namespace
}  // namespace sim
