// The own boat's helm, dynamics, plant and self-noise on a flat world.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "sim/seafloor.h"
#include "sim/world.h"

namespace sim {
namespace {

// Open water of the Philippine Sea: kilometres under the keel.
constexpr Vec2 kDeepWater{130, 15};
// A bank off Busuanga with about ten metres of water.
constexpr Vec2 kShallowBank{119.9, 12.0};
// The Mariana Trench, deeper than anything a hull can rest on.
constexpr Vec2 kTrench{142.35, 11.35};

// Each test gets a fresh world from seed 7 with the player over deep water. `own` refers to an
// entity inside that world, so a test that replaces `w` must read `w->Player` afterwards rather
// than `own`.
struct Boat : ::testing::Test {
  std::unique_ptr<World> w = New(7);
  Entity& own = *w->Player;

  void SetUp() override { own.Pos = kDeepWater; }
  // Applies the same input on every tick. These tests count 60 ticks as one second, so `60 * 20`
  // is twenty seconds.
  void run(const Input& in, int ticks) {
    for (int i = 0; i < ticks; ++i) w->Step(in);
  }
  // Drains every pending event and keeps only the HullHit ones, so events of other types are lost
  // to later checks.
  std::vector<Event> hullHits() {
    std::vector<Event> hits;
    for (Event& e : w->DrainEvents()) {
      if (e.Type == EventType::HullHit) hits.push_back(e);
    }
    return hits;
  }
};

// Twenty seconds at full thrust from a standstill in each reactor mode should settle at 6, 12 and
// 12 m/s for modes 0, 1 and 2, with no brownout.
TEST_F(Boat, FullAheadSettlesAtTheModesTopSpeed) {
  struct Case {
    int mode;
    double speed;
  } cases[] = {{0, 6}, {1, 12}, {2, 12}};
  for (auto c : cases) {
    // Each case starts a new world so that speed and plant state from the previous case do not
    // carry over.
    w = New(7);
    w->Player->Pos = kDeepWater;
    w->SetReactorMode(c.mode);
    for (int i = 0; i < 60 * 20; ++i) w->Step({.Thrust = 1});
    EXPECT_DOUBLE_EQ(w->Player->Speed, c.speed) << "mode " << c.mode;
    EXPECT_EQ(w->Brownout, 0);
  }
}

// The array is ordered out at 3 m/s and quarter thrust. Thirty seconds at full ahead then settle
// at the tow's 6.5 m/s. Once mode 0 is selected, the top speed reads mode 0's own 6, which shows
// the tow only lowers the ceiling and never raises it.
TEST_F(Boat, TheTowedArrayCapsFullAheadAt6AndAHalf) {
  own.Speed = 3;
  run({.Thrust = 0.25, .DeployArray = true}, 1);
  ASSERT_TRUE(w->ArrayTowed());
  run({.Thrust = 1}, 60 * 30);
  EXPECT_DOUBLE_EQ(own.Speed, 6.5);
  EXPECT_DOUBLE_EQ(w->FlankMPS(), 6.5);
  w->SetReactorMode(0);
  EXPECT_DOUBLE_EQ(w->reactorMaxSpeed(), 6);  // a cap, not a floor
}

// One second at full ahead from a stop gives 2.8 m/s, and one second at full astern brings it back
// to 0. Thrust of 0.001 would aim at 0.001 × 12 = 0.012 m/s, but the speed must read exactly zero.
TEST_F(Boat, SpeedAccelerates2Point8PerSecondAndCreepReadsZero) {
  run({.Thrust = 1}, 60);
  EXPECT_NEAR(own.Speed, 2.8, 1e-9);
  run({.Thrust = -1}, 60);
  EXPECT_NEAR(own.Speed, 0, 1e-9);
  run({.Thrust = 0.001}, 10);  // would settle at 0.012 m/s
  EXPECT_EQ(own.Speed, 0);
}

// Mode 0 tops out at 6 m/s, so thrust of speed/6 holds each case's speed. One second at full
// rudder turns 0.22, 0.31 and 0.4 rad, which is 0.22 + 0.03 × speed.
TEST_F(Boat, TurnRateGrowsFromStoppedToSteerageWay) {
  struct Case {
    double speed;
    double rate;
  } cases[] = {{0, 0.22}, {3, 0.31}, {6, 0.4}};
  for (auto c : cases) {
    w = New(7);
    Entity& boat = *w->Player;
    boat.Pos = kDeepWater;
    w->SetReactorMode(0);
    boat.Speed = c.speed;
    double h0 = boat.Heading;
    for (int i = 0; i < 60; ++i) w->Step({.Thrust = c.speed / 6, .Rudder = 1});
    EXPECT_NEAR(boat.Heading - h0, c.rate, 1e-9) << c.speed;
  }
}

// A heading of kPi/2 points north (0 points east). 600 ticks at a steady 6 m/s move the boat 60 m
// north with no easting.
TEST_F(Boat, TheBoatMovesAlongItsHeading) {
  own.Heading = kPi / 2;  // north
  own.Speed = 6;
  w->SetReactorMode(0);
  run({.Thrust = 1}, 600);
  Vec2 moved = EastNorth(kDeepWater, own.Pos);
  EXPECT_NEAR(moved.Y, 60.0, 1e-3);  // ten seconds at 6 m/s
  EXPECT_NEAR(moved.X, 0, 1e-6);
  EXPECT_NEAR(own.Vel.Y, 6, 1e-12);
}

// VDepth is positive going down: full dive planes for three seconds reach 5. From 0.01 m rising at
// 2, one tick with rise planes must clamp both Depth and VDepth to zero, not overshoot above the
// surface.
TEST_F(Boat, PlanesAndTheSurface) {
  own.Depth = 100;
  run({.Elev = -1}, 60 * 3);
  EXPECT_NEAR(own.VDepth, 5, 1e-9);
  own.Depth = 0.01;
  own.VDepth = -2;
  run({.Elev = 1}, 1);
  EXPECT_EQ(own.Depth, 0);
  EXPECT_EQ(own.VDepth, 0);
}

TEST_F(Boat, MeetingTheSeabed) {
  struct Case {
    std::string_view name;
    double aboveFloor;  // metres of water under the keel before the tick
    double sink;        // VDepth before the tick
    double hp;
    std::string_view msg;  // empty: no damage
  } cases[] = {
      {"fast onto the bottom", -1, 4, 0, "HULL LOSS — GROUND"},
      {"slow onto the bottom", -1, 1, 160 - 0.075, "HULL GRIND — GROUND"},
      {"resting on it", 0, 0, 160 - 0.075, "HULL GRIND — GROUND"},
      {"a metre clear", 1, 0, 160, ""},
      {"rising off it", 0, -1, 160, ""},
  };
  for (const auto& c : cases) {
    w = New(7);
    Entity& boat = *w->Player;
    boat.Pos = kShallowBank;
    // The bank's floor must be over 2 m deep so that every case's starting depth, floor −
    // aboveFloor, stays below the surface.
    double floor = floorAt(*w, kShallowBank);
    ASSERT_GT(floor, 2);
    boat.Depth = floor - c.aboveFloor;
    boat.VDepth = c.sink;
    w->Step({});
    auto hits = hullHits();
    EXPECT_NEAR(boat.HP, c.hp, 1e-9) << c.name;
    if (c.msg.empty()) {
      EXPECT_TRUE(hits.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(hits.size(), 1u) << c.name;
    EXPECT_EQ(hits[0].Msg, c.msg);
    EXPECT_EQ(hits[0].Who, Kind::Player);
    EXPECT_LT(Dist(hits[0].Pos, kShallowBank), 1e-6);
    // The expected HP picks the amount: HP 0 means a loss reported as 999, and any other damage is
    // a single grind of 0.075.
    EXPECT_NEAR(hits[0].Amount, c.hp == 0 ? 999 : 0.075, 1e-12) << c.name;  // 999: lethal
    // After meeting the bottom, the boat is never below the floor and never still sinking.
    EXPECT_LE(boat.Depth, floor) << c.name;
    EXPECT_LE(boat.VDepth, 0) << c.name;
  }
}

// Sixty ticks at rest on the bank give sixty grinds of 0.075, so 4.5 HP. In the trench, resting 1
// cm above a floor of at least 8000 m must raise no grind.
TEST_F(Boat, RestingOnTheBottomGrindsEveryTickExceptInTheDeeps) {
  own.Pos = kShallowBank;
  own.Depth = floorAt(*w, kShallowBank);
  run({}, 60);
  EXPECT_EQ(hullHits().size(), 60u);
  EXPECT_NEAR(own.HP, 160 - 4.5, 1e-9);

  w = New(7);
  w->Player->Pos = kTrench;
  double floor = floorAt(*w, kTrench);
  ASSERT_GE(floor, 8000);
  w->Player->Depth = floor - 0.01;  // resting, as close as the grind rule looks
  w->Step({});
  for (const Event& e : hullHits()) EXPECT_NE(e.Msg, "HULL GRIND — GROUND");
}

// At 530 m every tick costs 0.55/60 HP, so one second costs 0.55. With 0.001 HP left, one tick's
// ≈0.0092 must leave HP at exactly zero.
TEST_F(Boat, BeyondCrushDepthTheHullGivesWayEveryTick) {
  own.Depth = 530;
  run({}, 60);
  auto hits = hullHits();
  ASSERT_EQ(hits.size(), 60u);
  for (const Event& e : hits) {
    EXPECT_EQ(e.Msg, "HULL CRUSH — DIVE TOO DEEP");
    EXPECT_NEAR(e.Amount, 0.55 / 60, 1e-12);
  }
  EXPECT_NEAR(own.HP, 160 - 0.55, 1e-9);
  own.HP = 0.001;
  run({}, 1);
  EXPECT_EQ(own.HP, 0);  // never below zero
}

// Mode 1 draws 132 against an output of 140. A surplus of 8 for one second adds 0.05 × 8 = 0.4 to
// the battery and clears the brownout.
TEST_F(Boat, ThePlantChargesDrainsAndBrownsOut) {
  // Mode 1 covers full speed and a ping: the battery tops up.
  own.Speed = 12;
  w->PingUntil = 1e9;
  w->Battery = 100;
  w->Brownout = 0.5;
  run({.Thrust = 1}, 60);
  EXPECT_NEAR(w->ReactorDraw, 132, 1e-9);
  EXPECT_EQ(w->ReactorOut, 140);
  EXPECT_NEAR(w->Battery, 100 + 0.05 * 8, 1e-9);
  EXPECT_EQ(w->Brownout, 0);

  // Mode 0 pinging at 6 m/s runs a deficit of 10.75.
  w->SetReactorMode(0);
  own.Speed = 6;
  w->Battery = 120;
  run({.Thrust = 1}, 60);
  EXPECT_NEAR(w->ReactorDraw, 65.75, 1e-9);
  EXPECT_NEAR(w->Battery, 120 - 0.05 * 10.75, 1e-9);
  EXPECT_EQ(w->Brownout, 0);  // charge left: no brownout yet
  w->Battery = 0.001;
  run({.Thrust = 1}, 2);
  EXPECT_EQ(w->Battery, 0);
  EXPECT_EQ(w->Brownout, 0.25);
  EXPECT_EQ(w->reactorMaxSpeed(), 6);  // mode 0's top speed ignores brownout
  EXPECT_DOUBLE_EQ(own.Speed, 6);
}

// Each case applies one step of `delta`, and the result is clamped to modes 0–2. A delta of 5 from
// mode 0 lands on 2.
TEST_F(Boat, ReactorModeStepsClampAtBothEnds) {
  struct Case {
    int from, delta, to;
  } cases[] = {{2, 1, 2}, {0, -1, 0}, {1, 1, 2}, {1, -1, 0}, {0, 5, 2}, {1, 0, 1}};
  for (auto c : cases) {
    w->SetReactorMode(c.from);
    w->Step({.ReactorDelta = c.delta});
    EXPECT_EQ(own.ReactorMode, c.to) << c.from << " " << c.delta;
  }
}

// Out-of-range weapon orders clamp to slots 0–6.
TEST_F(Boat, WeaponSelectionIsClampedEveryTick) {
  w->Step({.Weapon = 9});
  EXPECT_EQ(w->SelWeapon, 6);
  w->Step({.Weapon = -2});
  EXPECT_EQ(w->SelWeapon, 0);
}

TEST_F(Boat, MastOrdersRunDeployBeforeRetract) {
  // The new world has already raised an arrival event; it is drained here so that `events[0]` is
  // the mast's.
  w->DrainEvents();  // the first wave's arrival
  w->Step({.DeployMast = true, .RetractMast = true});
  auto events = w->DrainEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].Msg, "MAST AWAY — UPLINK OPEN, RF HOT");
  EXPECT_EQ(events[1].Msg, "REELING IN MAST — GOING EM-QUIET");
}

// The expected values fit a cubic in speed: mode 1 gives 120 + 2.2 × 6³ = 595.2, and mode 0 gives
// 54 + 0.99 × 216 = 267.84 at −6. Pinging multiplies the total by 1.4.
TEST_F(Boat, SelfNoise) {
  struct Case {
    int mode;
    double speed;
    bool ping;
    double noise;
  } cases[] = {{1, 0, false, 120},     {1, 6, false, 595.2},    {2, 12, false, 6862.8},
               {0, -6, false, 267.84}, {1, 0, true, 120 * 1.4}, {0, 0, false, 54}};
  for (auto c : cases) {
    w->SetReactorMode(c.mode);
    own.Speed = c.speed;
    // A PingUntil later than T counts as pinging; 0 counts as not pinging.
    w->PingUntil = c.ping ? w->T + 1 : 0;
    EXPECT_NEAR(w->playerNoise(), c.noise, 1e-9) << c.mode << " " << c.speed;
  }
}

TEST_F(Boat, TheTowAddsFlowNoiseByPayout) {
  own.Speed = 3;
  run({.Thrust = 0.25, .DeployArray = true}, 1);
  ASSERT_TRUE(w->ArrayTowed());
  w->PingUntil = 0;
  // Mode 1 at 3 m/s gives 120 + 2.2 × 27 = 179.4. The tow adds 81 for each unit of payout.
  double plant = 120 + 2.2 * 27;
  EXPECT_NEAR(w->playerNoise(), plant + 9 * 9 * w->ArrayPayout, 1e-9);
}

}  // namespace
}  // namespace sim
