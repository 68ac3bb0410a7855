// A route laid with the waypoint flag, sailed by the pilot under time
// compression, through the Game as the player drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "sim/network.h"
#include "sim/pace.h"

namespace game {
namespace {

using platform::Key;

class RoutePilot : public ::testing::Test {
 protected:
  // West from the TENDER FRONT berth, a mile or so between pins.
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.go = true,
                                                  .noaudio = true,
                                                  .coast = 1,
                                                  .seed = 11,
                                                  .wp = "119.286,12.2;119.272,12.207;119.258,12.2"},
                                     {});

  void frame(std::initializer_list<Key> just = {}) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    g->Update(in);
  }
  sim::World& w() { return *g->world; }
  sim::Entity& hostileCorvette(double eastM) {
    sim::Entity e;
    e.Kind = sim::Kind::Corvette;
    e.Pos = sim::Shift(w().Player->Pos, eastM, 0);
    return w().Add(e);
  }
  // A hull the boat holds as a contact where it lies.
  sim::Entity& heldHull(sim::Kind kind, double eastM) {
    sim::Entity& e = hostileCorvette(eastM);
    e.Kind = kind;
    w().Contacts[e.ID] = {.ID = e.ID, .Kind = kind, .Pos = e.Pos, .Quality = 0.6};
    return e;
  }
  // Ticks the frame ran.
  int steppedFrame(std::initializer_list<Key> just = {}) {
    double t = w().T;
    frame(just);
    return static_cast<int>(std::lround((w().T - t) * 60));
  }
};

TEST_F(RoutePilot, SailsThePinsInOrderAtPaceAndStopsAtTheLast) {
  ASSERT_EQ(g->mode, modeMission);
  ASSERT_EQ(w().Route.size(), 3u);
  std::vector<sim::Vec2> pins = w().Route;
  frame({Key::W});
  frame({Key::W});
  ASSERT_EQ(g->throttle, 2);
  frame({Key::RightBracket});
  frame({Key::RightBracket});
  ASSERT_EQ(sim::PaceScale(g->paceIdx), 16);
  frame({Key::P});
  ASSERT_TRUE(w().RouteOn);
  // The ladder is held at peace, so no tension pair enters the lane to hold the pace.
  w().SlipAt = 1e9;

  std::vector<int> legsSeen{w().RouteLeg};
  int heldFrames = 0;
  bool resumedAfterHold = false;
  sim::Entity* corvette = nullptr;
  for (int f = 0; f < 3000 && w().RouteOn; ++f) {
    // On the second leg a hostile corvette turns up ahead; three frames later it is sunk.
    if (w().RouteLeg == 1 && corvette == nullptr) corvette = &heldHull(sim::Kind::Corvette, -6000);
    double t = w().T;
    frame();
    double steps = (w().T - t) * 60;
    if (corvette != nullptr && corvette->Alive) {
      EXPECT_NEAR(steps, 1, 1e-6) << "compression must hold while the corvette is near";
      EXPECT_EQ(sim::PaceHold(&w()), "HOSTILE");
      if (++heldFrames == 3) corvette->Alive = false;
    } else if (w().RouteOn) {
      EXPECT_NEAR(steps, 16, 1e-6) << "frame " << f;
      if (heldFrames > 0) resumedAfterHold = true;
    }
    if (w().RouteLeg != legsSeen.back()) legsSeen.push_back(w().RouteLeg);
  }
  EXPECT_EQ(heldFrames, 3);
  EXPECT_TRUE(resumedAfterHold);
  EXPECT_EQ(legsSeen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(w().RouteOn);
  EXPECT_LT(sim::Dist(w().Player->Pos, pins.back()), 800);
  EXPECT_EQ(sim::PaceHold(&w()), "PILOT OFF");
  // The pilot's all stop reached the telegraph in the frame the run ended.
  EXPECT_EQ(g->throttle, 0);
  EXPECT_FALSE(w().RouteAllStop);
  double t = w().T;
  frame();
  EXPECT_NEAR(w().T - t, 1 / 60.0, 1e-9);
}

// At 256x a run that ends a few seconds into a frame's batch ends the batch
// there: the boat does not sail on for the rest of it.
TEST_F(RoutePilot, ARunEndingInsideABatchEndsTheBatch) {
  sim::Entity& own = *w().Player;
  w().Route = {sim::Shift(own.Pos, -90, 0)};  // 90 m ahead: reached about 6 s from rest
  g->paceIdx = sim::kPaceSteps - 1;
  frame({Key::P});
  ASSERT_TRUE(w().RouteOn);
  int steps = 0;
  for (int f = 0; f < 20 && w().RouteOn; ++f) {
    double t = w().T;
    frame();
    steps = static_cast<int>(std::lround((w().T - t) * 60));
  }
  ASSERT_FALSE(w().RouteOn);
  EXPECT_GT(steps, 1);
  EXPECT_LT(steps, 256);
  EXPECT_EQ(g->throttle, 0);
  EXPECT_LT(sim::Dist(own.Pos, w().Route[0]), 62);
}

TEST_F(RoutePilot, PressingPAgainAfterAFinishedRunRestartsAtTheFirstPin) {
  w().RouteLeg = 3;
  frame({Key::P});
  EXPECT_TRUE(w().RouteOn);
  EXPECT_EQ(w().RouteLeg, 0);
  frame({Key::P});
  EXPECT_FALSE(w().RouteOn);
  w().Route.clear();
  frame({Key::P});  // nothing to sail
  EXPECT_FALSE(w().RouteOn);
}

// The held readout names what holds it, as far as the boat knows, and what
// would release it: a weapon by its kind, a hull by the contact held on it.
// A hull the boat has not detected holds nothing.
TEST_F(RoutePilot, TheHeldReadoutNamesWhatHoldsItAndItsRelease) {
  g->paceIdx = sim::kPaceSteps - 1;
  EXPECT_EQ(paceReadout(g->paceIdx, w()), "TIME 1x (256x WHEN CLEAR) — PILOT OFF — P TO ENGAGE");
  frame({Key::P});
  ASSERT_TRUE(w().RouteOn);
  w().Player->Pos = {119.5, 12.3};  // open sea, where merchants hold the pace too
  w().Contacts.clear();
  hostileCorvette(-3000);
  EXPECT_EQ(paceReadout(g->paceIdx, w()), "TIME 256x");
  sim::Entity& merchant = heldHull(sim::Kind::Merchant, -14200);  // due west of the boat
  EXPECT_EQ(paceReadout(g->paceIdx, w()),
            "TIME 1x (256x WHEN CLEAR) — MERCHANT 14.2 KM BRG 270T — ATTACK OR OPEN RANGE");
  merchant.Kind = w().Contacts[merchant.ID].Kind = sim::Kind::Corvette;
  EXPECT_EQ(paceReadout(g->paceIdx, w()),
            "TIME 1x (256x WHEN CLEAR) — CORVETTE 14.2 KM BRG 270T — OPEN RANGE");
  sim::Entity charge;
  charge.Kind = sim::Kind::DepthCharge;
  charge.Pos = sim::Shift(w().Player->Pos, 0, 1500);
  w().Add(charge);
  EXPECT_EQ(paceReadout(g->paceIdx, w()),
            "TIME 1x (256x WHEN CLEAR) — DEPCHARGE 1.5 KM BRG 000T — WAIT FOR IMPACT");
  g->paceIdx = 0;
  EXPECT_EQ(paceReadout(g->paceIdx, w()), "TIME 1x");
}

// A corvette the sonar picks up while the pilot runs at 256x ends that
// frame's batch at 1x with a banner naming it where the contact puts it; the
// pace holds at 1x while the contact is near and comes back by itself once it
// is gone.
TEST_F(RoutePilot, ADetectedCorvetteDropsThePaceToOneAndItComesBackWhenClear) {
  w().SlipAt = 1e9;  // at peace: nothing else comes out to hold the pace
  w().Route = {{119.0, 12.3}};
  g->paceIdx = sim::kPaceSteps - 1;
  frame({Key::P});
  ASSERT_TRUE(w().RouteOn);
  ASSERT_EQ(steppedFrame(), 256);
  // Ahead off the route, a loud one the sonar hears at a couple of kilometres.
  sim::Entity& corvette = hostileCorvette(-4500);
  corvette.Pos = sim::Shift(corvette.Pos, 0, 800);
  corvette.Noise = 4000;
  auto contact = [&] {
    auto it = w().Contacts.find(corvette.ID);
    return it != w().Contacts.end() && sim::Visible(w(), &it->second) ? &it->second : nullptr;
  };
  int steps = 0;
  for (int f = 0; f < 200 && !contact(); ++f) steps = steppedFrame();
  ASSERT_NE(contact(), nullptr) << "the sonar never held the corvette";
  EXPECT_LT(steps, 256) << "the batch ran on past the detection";
  const sim::Vec2 own = w().Player->Pos, at = contact()->Pos;
  EXPECT_EQ(g->feedback.banner,
            format("TIME 1x — CORVETTE DETECTED %.1f KM %03.0f°", sim::Dist(own, at) / 1000,
                   sim::compassDeg(sim::Aim(own, at))));
  for (int f = 0; f < 3; ++f) EXPECT_EQ(steppedFrame(), 1);
  EXPECT_TRUE(paceReadout(g->paceIdx, w()).starts_with("TIME 1x (256x WHEN CLEAR) — CORVETTE "));
  corvette.Alive = false;
  EXPECT_EQ(steppedFrame(), 256);
  EXPECT_EQ(paceReadout(g->paceIdx, w()), "TIME 256x");
}

}  // namespace
}  // namespace game
