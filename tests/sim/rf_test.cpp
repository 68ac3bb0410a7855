// Mast, towed array, the enemy's signals intercept and the datalink level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/world.h"

namespace sim {
namespace {

constexpr Vec2 kDeepWater{130, 15};

// Same fixture as the boat tests: seed 7, with the player over deep water.
struct Radio : ::testing::Test {
  std::unique_ptr<World> w = New(7);
  Entity& own = *w->Player;

  void SetUp() override { own.Pos = kDeepWater; }
  // Drains all events and keeps the messages of one type; events of other types are discarded.
  std::vector<std::string> messages(EventType type) {
    std::vector<std::string> out;
    for (const Event& e : w->DrainEvents()) {
      if (e.Type == type) out.push_back(e.Msg);
    }
    return out;
  }
  // Steps until an event of the type shows; the time it did, or -1.
  double stepUntil(EventType type, const Input& in, double maxS) {
    // Checks for the event after each tick and returns world time T in seconds. Because `messages`
    // drains the queue, events of other types are consumed along the way.
    for (int i = 0; i < maxS * 60; ++i) {
      w->Step(in);
      if (!messages(type).empty()) return w->T;
    }
    return -1;
  }
  // The corvette is hostile unless `friendly` is set. The reference comes from `Add`, and tests
  // use it to move the hull or read its ID.
  Entity& sigintCorvette(Vec2 pos, bool friendly = false) {
    Entity e;
    e.Kind = Kind::Corvette;
    e.Pos = pos;
    e.Sigint = true;
    e.Friendly = friendly;
    return w->Add(e);
  }
};

// DeployMast sets mastCD to T + 6. The clock is then set relative to that deployment: 2.8 s left
// reads "COOLING 3s", 0.99 s left reads "COOLING 1s", and at exactly 6 s the mast goes out.
TEST_F(Radio, TheMastCoolsDownSixSecondsFromItsLastDeployment) {
  w->DeployMast();
  double cd = w->mastCD;
  ASSERT_NEAR(cd, w->T + 6, 1e-12);
  w->Step({.RetractMast = true});  // the buoy is still alongside: stowed at once
  ASSERT_FALSE(w->MastDeployed);
  messages(EventType::Mast);
  struct Case {
    double sinceDeploy;
    std::string msg;
  } cases[] = {{3.2, "COOLING 3s"}, {5.01, "COOLING 1s"}, {6, "MAST AWAY — UPLINK OPEN, RF HOT"}};
  for (const auto& c : cases) {
    w->SetClock(cd - 6 + c.sinceDeploy);
    w->DeployMast();
    auto got = messages(EventType::Mast);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.msg) << c.sinceDeploy;
  }
  EXPECT_TRUE(w->MastDeployed);
  EXPECT_EQ(w->MastHold(), "MAST OUT");
  w->DeployMast();
  EXPECT_EQ(messages(EventType::Mast), std::vector<std::string>{"MAST OUT"});
}

// Heading 0 is east, so the buoy's station lies due west. After twelve seconds the buoy is on the
// surface about 252 m astern. Reeling in drops RFActive at once, and within five seconds the buoy
// is dead and MastID is −1.
TEST_F(Radio, TheMastBuoyRisesAndStreamsAstern) {
  own.Heading = 0;  // east: the station lies due west
  w->Step({.DeployMast = true});
  Entity* mast = w->Ent(w->MastID);
  ASSERT_NE(mast, nullptr);
  EXPECT_EQ(mast->Kind, Kind::Mast);
  EXPECT_EQ(mast->Len, 2);
  for (int i = 0; i < 60 * 12; ++i) w->Step({});
  EXPECT_EQ(mast->Depth, 0);
  Vec2 off = EastNorth(own.Pos, mast->Pos);
  EXPECT_NEAR(off.X, -252, 1);
  EXPECT_NEAR(off.Y, 0, 1e-3);
  EXPECT_TRUE(w->RFActive);
  w->Step({.RetractMast = true});
  EXPECT_FALSE(w->RFActive);  // going quiet as soon as reeling starts
  for (int i = 0; i < 60 * 5 && w->MastDeployed; ++i) w->Step({});
  EXPECT_FALSE(w->MastDeployed);
  EXPECT_EQ(w->MastID, -1);
  EXPECT_FALSE(mast->Alive);
  EXPECT_EQ(messages(EventType::Mast).back(), "MAST STOWED — EM-QUIET");
}

TEST_F(Radio, ALostMastBuoyReturnsTheMastToStowed) {
  w->Step({.DeployMast = true});
  w->Ent(w->MastID)->Alive = false;
  w->Step({});
  EXPECT_FALSE(w->MastDeployed);
  EXPECT_EQ(w->MastID, -1);
}

// 7 m/s shows as 13.6 kn against a 12.6 kn limit, about 6.5 m/s. The check uses the speed's
// magnitude, so −6.5 m/s astern passes. Reeling in still counts as streaming, and with 7.5 s of
// cooldown left the hold reads "COOLING 8s".
TEST_F(Radio, TheArrayIsRefusedAtSpeedAndWhileOut) {
  own.Speed = 7;
  EXPECT_EQ(w->ArrayHold(), "NEED ≤12.6 KN (NOW 13.6)");
  w->DeployArray();
  EXPECT_EQ(messages(EventType::Array), std::vector<std::string>{"NEED ≤12.6 KN (NOW 13.6)"});
  EXPECT_FALSE(w->ArrayDeployed);
  own.Speed = -6.5;
  EXPECT_EQ(w->ArrayHold(), "");
  w->DeployArray();
  EXPECT_EQ(w->ArrayHold(), "STREAMING");
  w->ArrayDeployed = false;  // still reeling in counts as streaming
  w->ArrayStowing = true;
  EXPECT_EQ(w->ArrayHold(), "STREAMING");
  w->ArrayStowing = false;
  w->SetClock(w->arrayCD - 7.5);
  EXPECT_EQ(w->ArrayHold(), "COOLING 8s");
}

// Thrust of 0.3/12 holds 0.3 m/s in mode 1. Paying out at that speed loses the tow in the same
// tick. The array is then stowed within three seconds, leaving ArrayID at −1 and payout at 0.
TEST_F(Radio, AnArrayOrderedOutNearlyStoppedIsRecalledInTheSameTick) {
  own.Speed = 0.3;
  w->Step({.Thrust = 0.3 / 12, .DeployArray = true});
  EXPECT_EQ(messages(EventType::Array),
            (std::vector<std::string>{"TOWED ARRAY — PAYING OUT", "REELING IN ARRAY — RF FEED DARK",
                                      "TOW LOST — ARRAY RECOVERING"}));
  EXPECT_TRUE(w->ArrayStowing);
  for (int i = 0; i < 60 * 3 && w->ArrayDeployed; ++i) w->Step({.Thrust = 0.3 / 12});
  EXPECT_EQ(messages(EventType::Array), std::vector<std::string>{"ARRAY STOWED — RF FEED DARK"});
  EXPECT_EQ(w->ArrayID, -1);
  EXPECT_EQ(w->ArrayPayout, 0);
}

// At 3 m/s heading north, payout takes 22 s, give or take 2.5 ticks. The array then sits 320 m due
// south at no more than 6 m. A sigint hull on its end adds 0.07 × 0.55 per second, less than a
// hull's full rate.
TEST_F(Radio, AtThreeKnotsTheArrayPaysOutIn22SecondsAndReachesStation) {
  own.Speed = 3;
  own.Heading = kPi / 2;
  Input ahead{.Thrust = 0.25};
  Input deploy = ahead;
  deploy.DeployArray = true;
  w->Step(deploy);
  double t0 = w->T;
  Entity* array = w->Ent(w->ArrayID);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Len, 4);
  messages(EventType::Array);
  double atStation = stepUntil(EventType::Array, ahead, 30);
  EXPECT_NEAR(atStation - t0, 22, 2.5 / 60);
  EXPECT_TRUE(w->ArrayStation);
  EXPECT_EQ(w->ArrayPayout, 1);
  EXPECT_LE(array->Depth, 6);
  Vec2 off = EastNorth(own.Pos, array->Pos);
  EXPECT_NEAR(off.Y, -320, 0.01);
  EXPECT_TRUE(w->RFActive);
  // The floating antenna end emits weaker than a mast buoy or a shallow hull.
  sigintCorvette(array->Pos);
  w->Step(ahead);
  EXPECT_NEAR(w->RFExposure, 0.07 * 0.55 / 60, 1e-7);
}

// After 23 s the array is on station. A speed of 9.5 m/s, above nine, starts reeling it in and
// blows the tow in a single tick.
TEST_F(Radio, AStreamedArrayBlowsAboveNineMetresPerSecond) {
  own.Speed = 3;
  w->Step({.Thrust = 0.25, .DeployArray = true});
  for (int i = 0; i < 60 * 23; ++i) w->Step({.Thrust = 0.25});
  ASSERT_TRUE(w->ArrayStation);
  messages(EventType::Array);
  own.Speed = 9.5;
  w->Step({.Thrust = 1});
  EXPECT_EQ(messages(EventType::Array), (std::vector<std::string>{"REELING IN ARRAY — RF FEED DARK",
                                                                  "TOW BLOWN — OVER SPEED"}));
}

// Exposure must cross 0.2 ("building") and 0.5 ("fixed") at 0.0392 per second, that is about 5.1 s
// and 12.8 s after deployment. The corvette's Detect mirrors RFExposure.
TEST_F(Radio, SigintBuildsOnTheMastBuoyAndWarnsTwice) {
  own.Heading = 0;
  // Due north of the buoy's path from the boat to its station, 1300 m off.
  Entity& corvette = sigintCorvette(Shift(kDeepWater, -126, 1293.9));
  w->Step({.DeployMast = true});
  double t0 = w->T;
  double building = -1, fixed = -1;
  for (int i = 0; i < 60 * 15; ++i) {
    w->Step({});
    for (const Event& e : w->DrainEvents()) {
      if (e.Type == EventType::RFBuild) {
        building = w->T - t0;
        EXPECT_EQ(e.Msg, "SIGINT BUILDING — NOT A FIX");
      }
      if (e.Type == EventType::RFAcquire) {
        fixed = w->T - t0;
        EXPECT_EQ(e.Msg, "DF'D — SIGINT FIX ON US");
      }
    }
  }
  EXPECT_NEAR(building, 0.2 / 0.0392, 0.1);
  EXPECT_NEAR(fixed, 0.5 / 0.0392, 0.15);
  EXPECT_DOUBLE_EQ(w->Detect[corvette.ID], w->RFExposure);
}

// Starting from 0.6 with both warnings already raised, twelve seconds with the radio down bring
// exposure to 0, with no fix warning. At 12 m the hull emits at 0.07 × (0.4 + 0.6 × (1 −
// range/2600)) per second. Eleven more seconds give exactly one new fix warning, so the warning
// has re-armed.
TEST_F(Radio, ExposureBleedsOffOnceTheRadioIsDownAndTheFixWarningRearms) {
  Entity& corvette = sigintCorvette(Shift(kDeepWater, 0, 1300));
  w->Step({.DeployMast = true});
  w->RFExposure = 0.6;
  w->rfWasBuilding = w->rfWasFixed = true;
  w->Step({.RetractMast = true});
  for (int i = 0; i < 60 * 12; ++i) w->Step({});
  EXPECT_NEAR(w->RFExposure, 0, 1e-9);
  EXPECT_TRUE(messages(EventType::RFAcquire).empty());
  // Shallow enough to be heard: the hull itself emits, at full strength.
  own.Depth = 12;
  w->Step({.Elev = 0});
  EXPECT_TRUE(w->RFActive);
  // The picket has been under way meanwhile: the rate is that of its range now.
  const double share = 1 - Dist(own.Pos, corvette.Pos) / 2600;
  EXPECT_NEAR(w->RFExposure, 0.07 * (0.4 + 0.6 * share) / 60, 1e-9);
  for (int i = 0; i < 60 * 11; ++i) w->Step({});
  EXPECT_EQ(messages(EventType::RFAcquire).size(), 1u);
  EXPECT_GT(w->Detect[corvette.ID], 0.5);
}

// A friendly hull, a hull 2700 m off and a hull without Sigint add nothing, and the friendly's
// Detect is reset to 0. At 2590 m the range share is 10/2600.
TEST_F(Radio, OnlyHostileSigintHullsInRangeCount) {
  own.Depth = 5;
  Entity& friendly = sigintCorvette(Shift(kDeepWater, 0, 500), true);
  Entity& far = sigintCorvette(Shift(kDeepWater, 0, 2700));
  Entity& deaf = sigintCorvette(Shift(kDeepWater, 0, 300));
  deaf.Sigint = false;
  w->Detect[friendly.ID] = 0.8;
  w->Step({});
  EXPECT_EQ(w->RFExposure, 0);
  own.Depth = 5;
  far.Pos = Shift(kDeepWater, 0, 2590);  // just inside the intercept range
  w->Step({});
  EXPECT_NEAR(w->RFExposure, 0.07 * (0.4 + 0.6 * 10 / 2600) / 60, 1e-8);
  EXPECT_EQ(w->Detect[friendly.ID], 0);
}

// Each case runs 2400 updates from Link = 1 with depth and VDepth pinned, so only the link moves.
// The targets are 1 at 100 m, 0.5 at 310 m, 0.05 at 800 m and 0.97 at 11 m. Full brownout at 310 m
// gives 0.275. From 0, one update rises by 0.6/60.
TEST_F(Radio, TheDatalinkLevelLagsTowardItsTarget) {
  struct Case {
    double depth;
    double brownout;
    double level;
  } cases[] = {{100, 0, 1}, {310, 0, 0.5}, {800, 0, 0.05}, {11, 0, 0.97}, {310, 1, 0.275}};
  for (auto c : cases) {
    w->Link = 1;
    w->Brownout = c.brownout;
    own.Depth = c.depth;
    for (int i = 0; i < 60 * 40; ++i) {
      own.Depth = c.depth;
      own.VDepth = 0;
      w->updateLink();
    }
    EXPECT_NEAR(w->Link, c.level, 1e-6) << c.depth;
  }
  w->Link = 0;
  w->Brownout = 0;
  own.Depth = 100;
  w->updateLink();
  EXPECT_NEAR(w->Link, 0.6 / 60, 1e-12);
}

}  // namespace
}  // namespace sim
