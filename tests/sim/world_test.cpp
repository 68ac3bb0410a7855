#include "sim/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "campaign_fixture.h"
#include "sim/campaign.h"
#include "sim/fire.h"

namespace sim {
namespace {

Entity& addMerchant(World& w, bool alive = true) {
  Entity e;
  e.Kind = Kind::Merchant;
  e.Pos = {119.4, 12.3};
  Entity& added = w.Add(e);
  added.Alive = alive;
  return added;
}

TEST(Labels, KindsAndTrafficClasses) {
  EXPECT_EQ(Label(Kind::None), "?");
  EXPECT_EQ(Label(static_cast<Kind>(19)), "?");
  EXPECT_EQ(Label(Kind::Player), "BRINEWOLF");
  EXPECT_EQ(Label(Kind::Inbound), "INBOUND TORP");
  EXPECT_EQ(Label(Kind::Interceptor), "INTERCEPTOR");
  for (int k = 0; k <= 19; ++k) EXPECT_EQ(IsHull(static_cast<Kind>(k)), k == 2 || k == 3) << k;
  EXPECT_EQ(Label(Traffic::None), "");
  EXPECT_EQ(Label(Traffic::Fishing), "FISHING");
  EXPECT_EQ(Label(Traffic::Blue), "BLUE");
  EXPECT_EQ(Label(static_cast<Traffic>(5)), "");
  for (int t = 0; t <= 5; ++t) EXPECT_EQ(Neutral(static_cast<Traffic>(t)), t >= 1 && t <= 3) << t;
}

TEST(Labels, ContactPlotLabelAndClasses) {
  struct Case {
    Contact c;
    std::string_view label;
    bool civilian;
  } cases[] = {
      {{.Kind = Kind::Corvette, .Friendly = true}, "BLUE", false},
      {{.Kind = Kind::Merchant, .Traffic = Traffic::Fishing}, "FISHING", true},
      {{.Kind = Kind::Merchant, .Traffic = Traffic::Blue}, "BLUE", false},
      {{.Kind = Kind::Corvette}, "CORVETTE", false},
      {{.Kind = Kind::Drone}, "ENEMY DRONE", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.c.PlotLabel(), c.label);
    EXPECT_EQ(c.c.Civilian(), c.civilian) << c.label;
  }
}

TEST(Labels, PlottableNeedsAShipOrDroneAtSomeQuality) {
  struct Case {
    Kind kind;
    double quality;
    bool want;
  } cases[] = {{Kind::Merchant, 0.05, true}, {Kind::Corvette, 0.9, true},
               {Kind::Drone, 0.05, true},    {Kind::Merchant, 0.049, false},
               {Kind::Torpedo, 0.9, false},  {Kind::Overwatch, 1, false},
               {Kind::Inbound, 1, false}};
  for (auto c : cases) {
    Contact ct{.Kind = c.kind, .Quality = c.quality};
    EXPECT_EQ(ct.Plottable(), c.want) << Label(c.kind) << " " << c.quality;
  }
}

TEST(World, NewSetsTheStartingState) {
  auto w = New(7);
  ASSERT_NE(w->Player, nullptr);
  EXPECT_EQ(w->Player->ID, 1);
  // The first wave: four merchants and an escort.
  EXPECT_EQ(w->Entities.size(), 1u + 4 + 1);
  EXPECT_EQ(w->MerchantsLeft, 4);
  EXPECT_EQ(w->Player->Kind, Kind::Player);
  EXPECT_EQ(w->Player->Pos, (Vec2{119.3, 12.2}));
  EXPECT_EQ(w->Player->Depth, 60);
  EXPECT_EQ(w->Player->HP, 160);
  EXPECT_EQ(w->Player->ReactorMode, 1);
  EXPECT_EQ(w->Ammo, (std::array<int, 7>{24, 10, 10, 8, 4, 4, 10}));
  EXPECT_EQ(w->SelTarget, -1);
  EXPECT_EQ(w->MastID, -1);
  EXPECT_EQ(w->ArrayID, -1);
  EXPECT_EQ(w->BaseAim, -1);
  EXPECT_EQ(w->Terrain, nullptr);
  EXPECT_DOUBLE_EQ(w->ConvoyHeading, kPi);
  // The layer's drift phase is the first draw of the world's source.
  saveSource s = newSaveSource(7);
  uniformRand r{&s};
  EXPECT_DOUBLE_EQ(w->ThermoPhase, r.Float64() * 2 * kPi);
}

TEST(World, RealMapKeepsOnlyTheOwnBoatFromTheFlatWorld) {
  auto w = NewRealMap(99);
  EXPECT_NE(w->Terrain, nullptr);
  EXPECT_DOUBLE_EQ(w->ConvoyHeading, kPi / 2);
  EXPECT_EQ(w->Entities.front(), w->Player);
  EXPECT_DOUBLE_EQ(w->Player->Heading, kPi);
  EXPECT_EQ(w->Player->Pos, (Vec2{119.3, 12.2}));
  EXPECT_EQ(w->Ent(1), w->Player);
  // One drone at each enemy base, weaving out of step.
  std::vector<double> wanders;
  for (const Entity* e : w->Entities) {
    if (e->Kind == Kind::Drone) wanders.push_back(e->Wander);
  }
  ASSERT_EQ(wanders.size(), 5u);
  for (size_t i = 0; i < wanders.size(); ++i) EXPECT_NEAR(wanders[i], 0.4 + 1.7 * i, 1e-12);
}

TEST(World, AddNumbersEntitiesAndKeepsGivenIDs) {
  auto w = testing::waveless(1);
  const int first = w->nextID + 1;
  Entity& a = addMerchant(*w);
  EXPECT_EQ(a.ID, first);
  EXPECT_TRUE(a.Alive);
  Entity given;
  given.ID = 40;
  EXPECT_EQ(w->Add(given).ID, 40);
  EXPECT_EQ(w->nextID, first);  // a given ID does not advance the counter
  EXPECT_EQ(w->Ent(40)->ID, 40);
  EXPECT_EQ(w->Ent(41), nullptr);
}

TEST(World, DrainReturnsEventsInOrderAndEmptiesTheQueue) {
  auto w = New(1);
  EXPECT_EQ(w->DrainEvents().size(), 1u);  // the first wave entering
  EXPECT_TRUE(w->DrainEvents().empty());
  w->emit(EventType::Ping, {1, 2}, 60, 0, Kind::Player, "");
  w->emit(EventType::Fire, {}, 0, 0, Kind::Torpedo, "TORPEDO AWAY");
  auto evs = w->DrainEvents();
  ASSERT_EQ(evs.size(), 2u);
  EXPECT_EQ(evs[0].Type, EventType::Ping);
  EXPECT_EQ(evs[1].Msg, "TORPEDO AWAY");
  EXPECT_TRUE(w->DrainEvents().empty());
}

TEST(Step, AdvancesTimeOnlyWhileRunning) {
  for (Phase end : {Phase::Victory, Phase::Defeat}) {
    auto w = New(3);
    w->Step({});
    EXPECT_DOUBLE_EQ(w->T, 1.0 / 60);
    w->Phase = end;
    w->Decoys = 3;
    w->Step({});
    EXPECT_DOUBLE_EQ(w->T, 1.0 / 60);
    EXPECT_DOUBLE_EQ(w->decoyRT, 10);  // nothing ran, not even the decoy clock
  }
}

TEST(Step, DecoyRackRefillsEveryTenSeconds) {
  auto w = New(3);
  w->Decoys = 7;
  for (int i = 0; i < 599; ++i) w->Step({});
  EXPECT_EQ(w->Decoys, 7);
  w->Step({});
  EXPECT_EQ(w->Decoys, 8);
  EXPECT_DOUBLE_EQ(w->decoyRT, 10);
  w->decoyRT = 2;
  w->Step({});
  EXPECT_DOUBLE_EQ(w->decoyRT, 10);  // a full rack holds the clock at ten seconds
}

TEST(Step, CompactionSweepsTheDeadEveryFiveSeconds) {
  auto w = testing::waveless(3);
  Entity& dead = addMerchant(*w);
  Entity& alive = addMerchant(*w);
  w->Player->Alive = false;  // the own boat is never swept out
  for (int i = 0; i < 299; ++i) w->Step({});
  dead.Alive = false;
  EXPECT_EQ(w->lastGC, 0);
  EXPECT_EQ(w->Entities.size(), 3u);
  w->Step({});  // step 300 reaches T = 5 exactly
  EXPECT_EQ(w->T, 5.0);
  EXPECT_EQ(w->lastGC, 1);
  ASSERT_EQ(w->Entities.size(), 2u);
  EXPECT_EQ(w->Entities[0], w->Player);
  EXPECT_EQ(w->Entities[1], &alive);
  EXPECT_EQ(w->Ent(dead.ID), &dead);  // still known by ID
}

// A record whose ID is given again (a hand-edited save, say) stays valid
// while the entity list still holds it, and goes at the next compaction.
TEST(Add, ADuplicateIDKeepsTheListedRecordAlive) {
  auto w = New(3);
  Entity& first = addMerchant(*w);
  Entity second;
  second.ID = first.ID;
  second.Kind = Kind::Corvette;
  Entity& again = w->Add(second);
  EXPECT_EQ(w->Ent(first.ID), &again);
  first.Alive = false;
  for (int i = 0; i < 301; ++i) w->Step({});  // reads both records, then compacts
  EXPECT_EQ(std::ranges::count(w->Entities, &again), 1);
  EXPECT_TRUE(w->displaced.empty());
}

// Stated times hold exactly however long the patrol: a cool-down of whole
// seconds ends on its tick, and twenty minutes read as twenty minutes.
TEST(Step, TheClockCountsWholeTicks) {
  auto w = testing::waveless(3);  // no wave to end the patrol early
  const Input ping{.Ping = true};
  int pings = 0;
  for (int tick = 1; tick <= 72000; ++tick) {
    w->Step(tick % 360 == 0 ? ping : Input{});  // every 6 s exactly: never refused
    for (const Event& e : w->DrainEvents()) pings += e.Type == EventType::Ping;
  }
  EXPECT_EQ(w->T, 1200.0);
  EXPECT_EQ(w->Ticks, 72000);
  EXPECT_EQ(pings, 200);
  w->SetClock(7.51);
  EXPECT_EQ(w->T, 451 / 60.0);  // onto the nearest tick
  w->Step({});
  EXPECT_EQ(w->T, 452 / 60.0);
  EXPECT_EQ(w->clockAfter(6), 812 / 60.0);
}

// Delays started on a tick where the clock and the delay, summed plainly,
// round past the tick they are due on: each still ends on that tick.
TEST(Step, StatedDelaysEndOnTheirTick) {
  struct Case {
    const char* what;
    std::int64_t startTick;
    double seconds;
    std::function<void(World&)> start;
    std::function<bool(World&)> ended;
  };
  auto fireMK9 = [](World& w) {
    Entity ship;
    ship.Kind = Kind::Merchant;
    ship.Pos = Shift(w.Player->Pos, 1000, 0);
    const Entity& target = w.Add(ship);
    w.Contacts[target.ID] = {.ID = target.ID,
                             .Kind = target.Kind,
                             .Pos = target.Pos,
                             .Range = 1000,
                             .Quality = 0.9,
                             .LastFix = w.T};
    w.SelTarget = target.ID;
    w.Player->Depth = 60;
    w.FireWeapon();
  };
  auto sail = [](World& w) { w.SlipAt = w.T; };
  auto decoyAway = [](World& w) {
    const int before = w.Decoys;
    w.DeployDecoy();
    return w.Decoys < before;
  };
  auto escalatedTo = [](int rung) {
    return [rung](World& w) {
      advanceLadder(w);
      return w.Escalation == rung;
    };
  };
  const Case cases[] = {
      {"MK-9 reload", 6008, 1.2, fireMK9, [](World& w) { return FireSolution(w).Ready; }},
      {"decoy cool-down", 37, 4, [](World& w) { w.DeployDecoy(); }, decoyAway},
      {"tension", 4569, 180, sail, escalatedTo(1)},
      {"war", 9123, 360, sail, escalatedTo(2)},
  };
  for (const Case& c : cases) {
    auto w = testing::waveless(1);
    const std::int64_t due = c.startTick + std::llround(c.seconds * kTicksPerSecond);
    w->SetClock(c.startTick * kTick);
    c.start(*w);
    w->SetClock((due - 1) * kTick);
    EXPECT_FALSE(c.ended(*w)) << c.what << ": a tick early";
    w->SetClock(due * kTick);
    EXPECT_TRUE(c.ended(*w)) << c.what << ": on its tick";
  }
}

TEST(Step, SameSeedSameInputsSameWorld) {
  auto a = NewRealMap(99), b = NewRealMap(99);
  Input in{.Thrust = 0.4, .Rudder = 1, .Elev = -0.5};
  for (int i = 0; i < 600; ++i) {
    a->Step(in);
    b->Step(in);
  }
  EXPECT_EQ(a->T, b->T);
  ASSERT_EQ(a->Entities.size(), b->Entities.size());
  for (size_t i = 0; i < a->Entities.size(); ++i) {
    EXPECT_EQ(a->Entities[i]->Pos, b->Entities[i]->Pos);
    EXPECT_EQ(a->Entities[i]->Kind, b->Entities[i]->Kind);
  }
  EXPECT_EQ(a->rngSrc.vec, b->rngSrc.vec);
  EXPECT_EQ(a->rngSrc.tap, b->rngSrc.tap);
}

}  // namespace
}  // namespace sim
