// The route pilot, the planner's shallow-leg test and the route's shoal flags, the compression
// hold, the leg table and target cycling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "campaign_fixture.h"

#include "sim/fire.h"
#include "sim/pace.h"
#include "sim/route.h"
#include "sim/theaters.h"
#include "sim/world.h"

namespace sim {
namespace {

constexpr Vec2 kDeepWater{130, 15};
constexpr Vec2 kBerth{119.3, 12.2};  // TENDER FRONT: home waters
constexpr Vec2 kOpenCalamian{119.5, 12.3};

// A point at a distance and a bearing off the bow (positive to port).
Vec2 offBow(const Entity& e, double metres, double rel) {
  double a = e.Heading + rel;
  return Shift(e.Pos, metres * std::cos(a), metres * std::sin(a));
}

TEST(RoutePin, ReachedCloseInOrOnceAbeamInside800m) {
  auto w = New(3);
  Entity& own = *w->Player;
  own.Pos = kDeepWater;
  own.Heading = 0.3;
  constexpr double kDeg = kPi / 180;
  struct Case {
    double metres, rel;
    bool done;
  } cases[] = {{61, kPi, true},        {61, 0, true},         {799, 100 * kDeg, true},
               {799, 0, false},        {800, kPi / 2, false}, {500, -95 * kDeg, true},
               {500, 80 * kDeg, false}};
  for (auto c : cases) {
    EXPECT_EQ(w->routePinDone(own, offBow(own, c.metres, c.rel)), c.done)
        << c.metres << " m at " << c.rel / kDeg;
  }
}

TEST(RoutePilot, SteersForThePinAtFullAndFinishesWithAllStop) {
  auto w = New(3);
  Entity& own = *w->Player;
  own.Pos = kDeepWater;
  own.Heading = 0;
  Vec2 north = Shift(kDeepWater, 0, 3000);
  w->Route = {Shift(kDeepWater, 30, 0), north};
  w->RouteOn = true;
  w->RouteLeg = -4;
  RouteOrder order = w->routeSteer();  // the first pin is alongside: on to the next
  EXPECT_EQ(w->RouteLeg, 1);
  EXPECT_EQ(order.Thrust, 1);
  EXPECT_EQ(order.Rudder, 1);  // 90 degrees to port, hard over
  own.Heading = kPi / 2 - 0.1;
  EXPECT_NEAR(w->routeSteer().Rudder, 0.22, 1e-3);
  own.Pos = Shift(north, 0, -50);
  order = w->routeSteer();
  EXPECT_EQ(order.Thrust, 0);
  EXPECT_FALSE(w->RouteOn);
  EXPECT_TRUE(w->RouteAllStop);

  w->RouteOn = true;
  w->RouteAllStop = false;
  w->Route.clear();
  w->routeSteer();
  EXPECT_FALSE(w->RouteOn);
  EXPECT_FALSE(w->RouteAllStop);
}

// A route that holds points which are no place (a hand-typed flag, a bad
// file) skips them: the rudder never reads a NaN.
TEST(RoutePilot, SkipsPinsThatAreNotFinite) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  auto w = New(3);
  w->Player->Pos = kDeepWater;
  Vec2 north = Shift(kDeepWater, 0, 3000);
  w->Route = {{kNaN, kNaN}, {kInf, -kInf}, north, {kNaN, 1}};
  w->RouteOn = true;
  RouteOrder order = w->routeSteer();
  EXPECT_EQ(w->RouteLeg, 2);
  EXPECT_EQ(order.Rudder, 1);
  w->Player->Pos = Shift(north, 0, -50);
  order = w->routeSteer();  // the last real pin reached: the bad one after it is never steered for
  EXPECT_FALSE(w->RouteOn);
  EXPECT_TRUE(w->RouteAllStop);
  EXPECT_EQ(order.Rudder, 0);
  EXPECT_FALSE(w->LegShallow(kDeepWater, {kNaN, kNaN}));
  EXPECT_FALSE(NewRealMap(3)->LegShallow({kInf, 12}, kBerth));
}

TEST(RoutePilot, ApplyOverridesTheHelmOnlyWhileOn) {
  auto w = New(3);
  w->Player->Pos = kDeepWater;
  w->Route = {Shift(kDeepWater, 0, 2000)};
  Input in{.Thrust = -0.4, .Rudder = -1};
  w->ApplyRoutePilot(in);
  EXPECT_EQ(in.Thrust, -0.4);
  w->RouteOn = true;
  w->ApplyRoutePilot(in);
  EXPECT_EQ(in.Thrust, 1);
  EXPECT_EQ(in.Rudder, 1);
}

TEST(FlankSpeed, FollowsModeBrownoutAndTow) {
  auto w = New(3);
  EXPECT_EQ(w->FlankMPS(), 12);
  w->Brownout = 0.5;
  EXPECT_DOUBLE_EQ(w->FlankMPS(), 9.6);
  w->ArrayDeployed = true;
  w->ArrayPayout = 0.01;
  EXPECT_EQ(w->FlankMPS(), 6.5);
  w->ArrayStowing = true;  // reeling in no longer holds the boat back
  EXPECT_DOUBLE_EQ(w->FlankMPS(), 9.6);
  w->SetReactorMode(0);
  EXPECT_EQ(w->FlankMPS(), 6);
}

TEST(ShallowLeg, SamplesEvery400mIncludingBothEnds) {
  auto flat = New(3);
  EXPECT_FALSE(flat->LegShallow({120.0, 12.2}, {119.9, 12.0}));  // no coastline, no shoals
  auto w = NewRealMap(3);
  // A 1000 m leg is tested at 0, 1/3, 2/3 and 1: the narrow shoal at its
  // middle, with 49 m over it, slips between the samples.
  Vec2 a{119.656, 11.824};
  Vec2 b = Shift(a, 1000, 0);
  Vec2 mid = Approach(a, b, 0.5);
  EXPECT_FALSE(w->LegShallow(a, b));
  EXPECT_TRUE(w->LegShallow(a, mid));  // ends on it
  EXPECT_TRUE(w->LegShallow(mid, b));  // starts on it
  EXPECT_TRUE(w->LegShallow(mid, mid));
  EXPECT_FALSE(w->LegShallow(a, a));
  EXPECT_TRUE(w->LegShallow(kBerth, {120.0, 12.2}));  // onto Busuanga
}

// A route's legs as the shoal flags see them: leg 0 from the own boat.
struct Legs {
  const World& w;
  Vec2 from(std::size_t j) const { return j == 0 ? w.Player->Pos : w.Route[j - 1]; }
  bool flagged(const RouteShoals& s, std::size_t j) const {
    return s.shallow(static_cast<int>(j), from(j), w.Route[j]);
  }
};

// Brings the flags up in steps of the usual budget; how many steps it took.
int settle(RouteShoals& s, const World& w) {
  int refreshes = 1;
  for (; s.refresh(w) > 0; ++refreshes) EXPECT_TRUE(refreshes < 100000);
  return refreshes;
}

void expectFlagsAreTheLegTest(const RouteShoals& s, const World& w, std::string_view after) {
  EXPECT_TRUE(s.settled()) << after;
  for (std::size_t j = 0; j < w.Route.size(); ++j)
    EXPECT_EQ(Legs{w}.flagged(s, j), w.LegShallow(Legs{w}.from(j), w.Route[j]))
        << after << ", leg " << j;
}

// Whatever changes the route, the flags come to say what the leg test says,
// and a leg changed since the last refresh reads untested, never stale.
TEST(ShoalFlags, FollowEveryChangeOfTheRoute) {
  auto w = NewRealMap(3);
  w->Player->Pos = kOpenCalamian;
  const Vec2 busuanga{120.0, 12.2}, deep1 = Shift(kOpenCalamian, 0, 20000),
                                    deep2 = Shift(kOpenCalamian, -15000, 15000);
  RouteShoals s;
  w->Route = {deep1, busuanga, deep2};
  settle(s, *w);
  expectFlagsAreTheLegTest(s, *w, "laid");
  ASSERT_TRUE(Legs{*w}.flagged(s, 1)) << "onto the island";
  ASSERT_FALSE(Legs{*w}.flagged(s, 0));

  struct Change {
    std::string_view name;
    void (*apply)(std::vector<Vec2>&, Vec2 deep);
  } changes[] = {
      {"appended", [](std::vector<Vec2>& r, Vec2 deep) { r.push_back(Shift(deep, 9000, 0)); }},
      {"moved", [](std::vector<Vec2>& r, Vec2 deep) { r[1] = Shift(deep, 4000, -2000); }},
      {"inserted",
       [](std::vector<Vec2>& r, Vec2) {
         r.insert(r.begin() + 1, Vec2{120.0, 12.2});
       }},
      {"deleted", [](std::vector<Vec2>& r, Vec2) { r.erase(r.begin() + 2); }},
      {"first pin moved",
       [](std::vector<Vec2>& r, Vec2) {
         r[0] = {120.0, 12.2};
       }},
      {"replaced",
       [](std::vector<Vec2>& r, Vec2 deep) {
         r = {deep, {119.9, 12.25}};
       }},
  };
  for (const Change& c : changes) {
    const std::vector<Vec2> before = w->Route;
    c.apply(w->Route, deep1);
    for (std::size_t j = 0; j < w->Route.size(); ++j) {
      bool sameLeg = j < before.size() && w->Route[j] == before[j] &&
                     (j == 0 || w->Route[j - 1] == before[j - 1]);
      if (!sameLeg) {
        EXPECT_FALSE(Legs{*w}.flagged(s, j)) << c.name << ": untested leg " << j;
      }
    }
    settle(s, *w);
    expectFlagsAreTheLegTest(s, *w, c.name);
  }
  w->Route.clear();
  EXPECT_EQ(s.refresh(*w), 0);
  EXPECT_FALSE(s.shallow(0, w->Player->Pos, busuanga));
}

// Leg 0 runs from the boat: retested once the boat has sailed a sample step,
// its old verdict standing meanwhile; put somewhere else, the boat's leg is
// untested until tested again.
TEST(ShoalFlags, TheBoatsLegFollowsTheBoat) {
  auto w = NewRealMap(3);
  const Vec2 busuanga{120.0, 12.2};
  w->Player->Pos = kOpenCalamian;
  w->Route = {busuanga};
  RouteShoals s;
  settle(s, *w);
  ASSERT_TRUE(Legs{*w}.flagged(s, 0));
  w->Player->Pos = Shift(kOpenCalamian, 300, 0);  // sailed, still inside a step
  EXPECT_EQ(s.refresh(*w), 0) << "nothing to retest";
  EXPECT_TRUE(Legs{*w}.flagged(s, 0));
  w->Player->Pos = Shift(kOpenCalamian, 600, 0);  // a step on: tested again
  EXPECT_GT(s.refresh(*w, 1), 0);
  EXPECT_TRUE(Legs{*w}.flagged(s, 0)) << "the last verdict stands while the new test runs";
  w->Player->Pos = kDeepWater;  // a patrol resumed far away
  w->Route = {Shift(kDeepWater, 5000, 0)};
  EXPECT_FALSE(Legs{*w}.flagged(s, 0));
  settle(s, *w);
  expectFlagsAreTheLegTest(s, *w, "resumed");
}

// However long the legs, a refresh tests at most its budget of samples, and
// a full route across the ocean settles to the leg test's own answers.
TEST(ShoalFlags, AFullOceanRouteSettlesInBoundedSteps) {
  auto w = NewRealMap(3);
  w->Player->Pos = {144.55, 13.45};
  // East from the Marianas past the date line in legs of a hundred kilometres.
  for (std::size_t i = 0; i < kMaxRoutePins; ++i)
    w->Route.push_back(Normalize({150 + 0.05 * static_cast<double>(i), i % 2 == 0 ? 14.0 : 15.0}));
  RouteShoals s;
  int refreshes = 0;
  for (int used = s.refresh(*w); used > 0; used = s.refresh(*w), ++refreshes)
    ASSERT_LE(used, RouteShoals::kSampleBudget);
  EXPECT_GT(refreshes, 100) << "a million kilometres is not tested in one frame";
  EXPECT_TRUE(s.settled());
  for (std::size_t j = 0; j < w->Route.size(); j += 97)
    EXPECT_EQ(Legs{*w}.flagged(s, j), w->LegShallow(Legs{*w}.from(j), w->Route[j])) << j;
}

struct Hold : ::testing::Test {
  std::unique_ptr<World> w = testing::waveless(3);
  void SetUp() override {
    w->Player->Pos = kOpenCalamian;
    w->RouteOn = true;
  }
  Entity& add(Kind kind, double northM, Traffic traffic = Traffic::None) {
    Entity e;
    e.Kind = kind;
    e.Traffic = traffic;
    e.Pos = Shift(w->Player->Pos, 0, northM);
    return w->Add(e);
  }
  // The boat holds the entity as a contact of that quality where it is.
  void hold(const Entity& e, double quality = 0.6) {
    w->Contacts[e.ID] = {.ID = e.ID,
                         .Kind = e.Kind,
                         .Pos = e.Pos,
                         .Quality = quality,
                         .Friendly = e.Friendly,
                         .Traffic = e.Traffic};
  }
  Entity& held(Kind kind, double northM, Traffic traffic = Traffic::None) {
    Entity& e = add(kind, northM, traffic);
    hold(e);
    return e;
  }
};

TEST_F(Hold, ThePilotMustSteer) {
  EXPECT_EQ(PaceHold(nullptr), "PILOT OFF");
  EXPECT_EQ(PaceHold(w.get()), "");
  EXPECT_TRUE(PaceAllowed(w.get()));
  w->RouteOn = false;
  EXPECT_EQ(PaceHold(w.get()), "PILOT OFF");
}

TEST_F(Hold, AnythingInFlightAnywhere) {
  for (Kind k : {Kind::Torpedo, Kind::DepthCharge, Kind::Inbound, Kind::Decoy, Kind::ICBM,
                 Kind::Interceptor}) {
    Entity& e = add(k, 3'000'000);
    EXPECT_EQ(PaceHold(w.get()), "IN FLIGHT") << Label(k);
    e.Alive = false;
  }
  add(Kind::Debris, 10);
  add(Kind::Mast, 10);
  EXPECT_EQ(PaceHold(w.get()), "");
}

// Only a hostile the boat holds as a contact holds the pace: one it has not
// detected, or has only as a faint trace or a dead-reckoned estimate, does not.
TEST_F(Hold, HostileContactsByRangeHomeWatersAndLeg) {
  struct Case {
    std::string_view name;
    Vec2 boat;
    Kind kind;
    double northM;
    bool transit;
    double quality;  // of the contact the boat holds; 0 for none
    std::string_view hold;
  } cases[] = {
      {"merchant 20 km off, open sea", kOpenCalamian, Kind::Merchant, 20'000, false, 0.6,
       "HOSTILE"},
      {"merchant 20 km off, home waters", kBerth, Kind::Merchant, -20'000, false, 0.6, ""},
      {"corvette 20 km off, home waters", kBerth, Kind::Corvette, -20'000, false, 0.6, "HOSTILE"},
      {"drone 20 km off, home waters", kBerth, Kind::Drone, -20'000, false, 0.6, "HOSTILE"},
      {"corvette 26 km off", kOpenCalamian, Kind::Corvette, 26'000, false, 0.6, ""},
      {"corvette 9 km off, transit", kOpenCalamian, Kind::Corvette, 9'000, true, 0.6, ""},
      {"corvette 7 km off, transit", kOpenCalamian, Kind::Corvette, 7'000, true, 0.6, "HOSTILE"},
      {"merchant 7 km off, transit", kOpenCalamian, Kind::Merchant, 7'000, true, 0.6, "HOSTILE"},
      {"corvette 9 km off, patrol leg", kOpenCalamian, Kind::Corvette, 9'000, false, 0.6,
       "HOSTILE"},
      {"corvette 2 km off, undetected", kOpenCalamian, Kind::Corvette, 2'000, false, 0, ""},
      {"merchant 2 km off, undetected", kOpenCalamian, Kind::Merchant, 2'000, false, 0, ""},
      {"corvette 2 km off, a faint trace", kOpenCalamian, Kind::Corvette, 2'000, false, 0.04, ""},
  };
  for (const auto& c : cases) {
    w = testing::waveless(3);
    SetUp();
    w->Player->Pos = c.boat;
    w->CampaignOn = true;
    w->LegIndex = c.transit ? 1 : 2;
    Entity& e = add(c.kind, c.northM);
    if (c.quality > 0) hold(e, c.quality);
    EXPECT_EQ(PaceHold(w.get()), c.hold) << c.name;
  }
}

TEST_F(Hold, NeutralFriendlyAndSunkHullsDoNotHold) {
  held(Kind::Merchant, 1000, Traffic::Cargo);
  held(Kind::Merchant, 1000, Traffic::Cruise);
  Entity& friendly = add(Kind::Corvette, 1000);
  friendly.Friendly = true;
  hold(friendly);
  held(Kind::Corvette, 1000).Alive = false;
  EXPECT_EQ(PaceHold(w.get()), "");
}

// The holder is the contact nearest where the boat believes it, which need
// not be where the hull is.
TEST_F(Hold, TheNearestContactHoldsAsTheBoatPlacesIt) {
  Entity& near = held(Kind::Corvette, 5000);
  Entity& far = held(Kind::Corvette, 4000);
  w->Contacts[far.ID].Pos = Shift(w->Player->Pos, 0, 9000);
  PaceHolder hold = PaceHeldBy(w.get());
  ASSERT_EQ(hold.nearest, &near);
  EXPECT_EQ(hold.contact, &w->Contacts[near.ID]);
}

// Seed 99 at war on the first transit leg, the pilot steering the boat from
// the open sea east of the Philippines for TENDER WESTPAC: six hours of the
// full tick, the hold looked at once a simulated second.
TEST(PaceTransit, RunsMostOfSixHoursAtWarInTheOpenOcean) {
  constexpr Vec2 kEastOfSamar{127, 13};
  constexpr int kSeconds = 6 * 3600;
  auto w = NewRealMap(99);
  w->DeclareWar();
  w->LegIndex = 1;
  ASSERT_EQ(w->ActiveLeg().Quota, 0);
  Entity& own = *w->Player;
  const Vec2 westpac = testing::basePos(testing::kWestpacIdx);
  own.Pos = kEastOfSamar;
  own.Heading = Aim(kEastOfSamar, westpac);
  own.Speed = 12;
  w->Route = {westpac};
  w->RouteOn = true;
  w->DrainEvents();
  int allowed = 0;
  for (int s = 0; s < kSeconds; ++s) {
    for (int i = 0; i < kTicksPerSecond; ++i) w->Step({});
    w->DrainEvents();
    ASSERT_EQ(w->Phase, Phase::Running) << s;
    ASSERT_TRUE(w->RouteOn) << s;
    allowed += PaceAllowed(w.get());
  }
  EXPECT_GE(allowed, 0.85 * kSeconds) << "allowed " << allowed << " s of " << kSeconds;
}

TEST(Pace, ScaleClampsItsIndex) {
  struct Case {
    int idx, steps;
  } cases[] = {{-1, 1}, {0, 1}, {1, 4}, {2, 16}, {3, 64}, {4, 256}, {7, 256}};
  for (auto c : cases) EXPECT_EQ(PaceScale(c.idx), c.steps) << c.idx;
}

TEST(Legs, TheTableAndTheActiveLeg) {
  auto legs = CampaignLegs();
  EXPECT_EQ(legs[0].Name, "CALAMIAN");
  EXPECT_EQ(legs[0].Quota, 10);
  EXPECT_EQ(legs[1].Name, "TRANSIT WESTPAC");
  EXPECT_EQ(legs[1].Quota, 0);
  EXPECT_EQ(legs[1].Staging, "");
  EXPECT_EQ(legs[3].Home, "TENDER OAHU");
  EXPECT_EQ(legs[4].Staging, "OAHU STAGING");
  EXPECT_EQ(legs[4].PhaseA, 0.9);
  EXPECT_EQ(legs[4].WatchBLat, 20.93);
  auto w = New(3);
  w->LegIndex = 2;
  EXPECT_EQ(w->ActiveLeg().Name, "MARIANAS");
  w->LegIndex = 7;  // a damaged snapshot
  EXPECT_EQ(w->ActiveLeg().Name, "CALAMIAN");
  w->LegIndex = -1;
  EXPECT_EQ(w->ActiveLeg().Name, "CALAMIAN");
}

struct Cycle : ::testing::Test {
  std::unique_ptr<World> w = New(3);
  void contact(int id, double range, double quality) {
    w->Contacts[id] = Contact{.ID = id, .Kind = Kind::Merchant, .Range = range, .Quality = quality};
  }
};

TEST_F(Cycle, StepsOutwardByRangeAndWraps) {
  contact(5, 3000, 0.5);
  contact(6, 1000, 0.5);
  contact(7, 2000, 0.5);
  w->BaseAim = 3;
  w->SelTarget = 42;  // stale
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, 6);
  EXPECT_EQ(w->BaseAim, -1);
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, 7);
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, 5);
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, 6);
}

TEST_F(Cycle, OnlyEligibleContactsAndNoneClearsTheTarget) {
  contact(1, 100, 0.5);
  w->Contacts[1].Friendly = true;
  contact(2, 200, 0.5);
  w->Contacts[2].Traffic = Traffic::Fishing;
  contact(3, 300, 0.04);
  w->SelTarget = 1;
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, -1);
  w->Contacts[3].BlindQ = 0.5;  // a dead-reckoned track still counts
  w->CycleTarget();
  EXPECT_EQ(w->SelTarget, 3);
  contact(4, 400, 0.03);
  w->Contacts[4].NetQ = 0.3;
  EXPECT_FALSE(eligibleTarget(*w, w->Contacts[4]));
  w->Networked = true;
  EXPECT_TRUE(eligibleTarget(*w, w->Contacts[4]));
}

}  // namespace
}  // namespace sim
