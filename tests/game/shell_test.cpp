// Drives the Game frame by frame with chosen keys, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"
#include "sim/pace.h"

namespace game {
namespace {

using platform::Key;

class Shell : public ::testing::Test {
 protected:
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.noaudio = true}, {});

  // Builds one frame's input: each key in `just` counts as pressed this frame, and each key in
  // `held` is set in the held bitset by its enum value. It returns Update's result so tests can
  // tell Continue from Quit.
  platform::UpdateResult frame(std::initializer_list<Key> just = {},
                               std::initializer_list<Key> held = {}) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    for (Key k : held) in.held.set(static_cast<int>(k));
    return g->Update(in);
  }
  // Enter on the title must begin a mission with a world. A failed ASSERT here returns only from
  // this helper, so the calling test goes on running.
  void startMission() {
    frame({Key::Enter});
    ASSERT_EQ(g->mode, modeMission);
    ASSERT_NE(g->world, nullptr);
  }
  // Each repeat is its own frame with a fresh press, so the shell sees `times` separate presses
  // rather than one key held down.
  void press(Key k, int times) {
    for (int i = 0; i < times; ++i) frame({k});
  }
};

TEST_F(Shell, EscapeOnTheTitleQuits) {
  EXPECT_EQ(frame(), platform::UpdateResult::Continue);
  EXPECT_EQ(frame({Key::Escape}), platform::UpdateResult::Quit);
}

TEST_F(Shell, HOnTheTitleOpensTheHelpCardAndEscapeClosesItBeforeQuitting) {
  frame({Key::H});
  EXPECT_TRUE(g->help);
  // With the help card open, Escape only closes the card and returns Continue. Only the next
  // Escape, with nothing open, quits.
  EXPECT_EQ(frame({Key::Escape}), platform::UpdateResult::Continue);
  EXPECT_FALSE(g->help);
  frame({Key::H});
  frame({Key::H});
  EXPECT_FALSE(g->help) << "H toggles";
  EXPECT_EQ(frame({Key::Escape}), platform::UpdateResult::Quit);
}

TEST_F(Shell, TheAttractWorldRunsBehindTheTitle) {
  // Each frame steps the title's world by 1/60 s, so 30 frames give T = 0.5. A key on the title
  // starts no mission world.
  press(Key::A, 30);
  EXPECT_NEAR(g->attract->T, 30 / 60.0, 1e-9);
  EXPECT_EQ(g->world, nullptr);
}

TEST_F(Shell, EnterStartsAMissionFromTheClock) {
  // A pace chosen on the title must still be set after Enter.
  g->paceIdx = 2;
  startMission();
  EXPECT_EQ(g->feedback.banner, "MISSION START — BRINEWOLF AWAY");
  EXPECT_EQ(g->paceIdx, 2);  // kept from before
  EXPECT_EQ(g->world->Player->Pos, (sim::Vec2{119.3, 12.2}));
}

TEST_F(Shell, EscapeTogglesPauseAndPauseFreezesTheWorld) {
  startMission();
  double t = g->world->T;
  frame({Key::Escape});
  ASSERT_TRUE(g->paused);
  // While paused, W presses neither advance world time nor move the telegraph off zero.
  press(Key::W, 3);
  EXPECT_EQ(g->world->T, t);
  EXPECT_EQ(g->throttle, 0);
  frame({Key::Escape});
  EXPECT_FALSE(g->paused);
  // Q does nothing unpaused. Only after Escape pauses does Q return to the title.
  frame({Key::Q}, {});  // Q only leaves for the title while paused
  EXPECT_EQ(g->mode, modeMission);
  frame({Key::Escape});
  frame({Key::Q});
  EXPECT_EQ(g->mode, modeTitle);
}

TEST_F(Shell, CardsFreezeTheWorldAndEscapeClosesTheLogFirst) {
  startMission();
  frame({Key::H});
  ASSERT_TRUE(g->help);
  double t = g->world->T;
  // Holding Space while a card is open neither advances time nor fires a shot.
  frame({}, {Key::Space});
  EXPECT_EQ(g->world->T, t);
  EXPECT_EQ(g->world->ShotsFired, 0);
  frame({Key::H});
  frame({Key::L});
  ASSERT_TRUE(g->logOpen);
  frame({Key::Escape});
  EXPECT_FALSE(g->logOpen);
  EXPECT_FALSE(g->paused);
  // With H and L pressed in the same frame, H (the first checked) opens help and L is ignored.
  frame({Key::H, Key::L});  // only the first card key acts
  EXPECT_TRUE(g->help);
  EXPECT_FALSE(g->logOpen);
}

TEST_F(Shell, EndOfPatrolKeys) {
  startMission();
  // Once the patrol has ended, Escape goes straight to the title and leaves the game unpaused.
  g->world->Phase = sim::Phase::Defeat;
  frame({Key::Escape});
  EXPECT_EQ(g->mode, modeTitle);
  EXPECT_FALSE(g->paused);
  startMission();
  g->world->Phase = sim::Phase::Victory;
  sim::World* old = g->world.get();
  // R after a victory builds a new world (a different pointer) and stays in the mission. Enter
  // after a victory goes to the title instead.
  frame({Key::R});
  EXPECT_NE(g->world.get(), old);
  EXPECT_EQ(g->mode, modeMission);
  g->world->Phase = sim::Phase::Victory;
  frame({Key::Enter});
  EXPECT_EQ(g->mode, modeTitle);
}

TEST_F(Shell, TelegraphNotchesClampAtFull) {
  startMission();
  // Seven W presses stop at +5 and twelve X presses stop at −5. S sets the telegraph straight to 0
  // from any notch.
  press(Key::W, 7);
  EXPECT_EQ(g->throttle, 5);
  press(Key::X, 12);
  EXPECT_EQ(g->throttle, -5);
  frame({Key::S});
  EXPECT_EQ(g->throttle, 0);
}

TEST_F(Shell, DTurnsTheBoatToStarboardAndATurnsItToPort) {
  startMission();
  // D must move the compass bearing more than 10° one way in 60 held frames, and A the other way.
  // std::remainder wraps the difference into [−180, 180], so a turn from 350° to 5° counts as +15
  // and not −345.
  for (auto [key, sign] : {std::pair{Key::D, 1.0}, std::pair{Key::A, -1.0}}) {
    double before = sim::compassDeg(g->world->Player->Heading);
    for (int i = 0; i < 60; ++i) frame({}, {key});
    double turned = std::remainder(sim::compassDeg(g->world->Player->Heading) - before, 360);
    EXPECT_GT(turned * sign, 10) << "compass bearing moved " << turned;
  }
}

TEST_F(Shell, PaceOnlyCompressesUnderTheRoutePilot) {
  startMission();
  // Five ] presses stop at index 4, the top, whose scale is 256. Without the route pilot a frame
  // is still one 1/60 s step. With the pilot on it is 256 steps, 256/60 s. Nine [ presses stop at
  // 0.
  press(Key::RightBracket, 5);
  EXPECT_EQ(g->paceIdx, 4);
  EXPECT_EQ(sim::PaceScale(g->paceIdx), 256);
  double t = g->world->T;
  frame();
  EXPECT_NEAR(g->world->T - t, 1 / 60.0, 1e-9);  // pilot off: one step a frame
  g->world->Route = {{119.25, 12.2}, {119.2, 12.25}};
  frame({Key::P});
  ASSERT_TRUE(g->world->RouteOn);
  t = g->world->T;
  frame();
  EXPECT_NEAR(g->world->T - t, 256 / 60.0, 1e-9);
  press(Key::LeftBracket, 9);
  EXPECT_EQ(g->paceIdx, 0);
}

TEST_F(Shell, ThePilotIgnoresTheTelegraphAndItsAllStopEndsTheRun) {
  startMission();
  // RouteLeg 1 is past the only pin, and turning the pilot on sets it back to 0. While the pilot
  // is on, W leaves the telegraph at 0. RouteAllStop zeroes the telegraph and is cleared by the
  // frame that acts on it.
  g->world->Route = {{119.25, 12.2}};
  g->world->RouteLeg = 1;  // a finished run restarts at the first pin
  frame({Key::P});
  ASSERT_TRUE(g->world->RouteOn);
  EXPECT_EQ(g->world->RouteLeg, 0);
  frame({Key::W});
  EXPECT_EQ(g->throttle, 0);
  frame({Key::P});
  frame({Key::W});
  EXPECT_EQ(g->throttle, 1);
  g->world->RouteAllStop = true;
  frame();
  EXPECT_EQ(g->throttle, 0);
  EXPECT_FALSE(g->world->RouteAllStop);
}

TEST_F(Shell, ViewCycleSkipsTheWeaponCameraWithoutAWeapon) {
  startMission();
  // With no weapon in flight, V from 9 wraps to 0, skipping 10. Shift+V from 0 steps back to 9.
  // Stepping from 4 into 5 resets the periscope zoom to 1.
  g->viewMode = 9;
  frame({Key::V});
  EXPECT_EQ(g->viewMode, 0);
  frame({Key::V}, {Key::ShiftLeft});
  EXPECT_EQ(g->viewMode, 9);
  g->views.periscope.periZoom = 4;
  g->viewMode = 4;
  frame({Key::V});
  EXPECT_EQ(g->viewMode, 5);
  EXPECT_EQ(g->views.periscope.periZoom, 1);  // entering the periscope resets it
}

TEST_F(Shell, ZoomKeysWalkTheChartSpanBetweenItsLimits) {
  startMission();
  press(Key::Minus, 10);
  // Each Minus multiplies the span by 1.55 from 3400 m: ten presses give about 272 km. The span
  // stops at 40,075,000 at the top, and KeypadMinus zooms like Minus. Forty Equal presses bring it
  // to the 2500 floor. In view 4 the route chart's unset span starts from 3400, so one Minus gives
  // 3400·1.55.
  EXPECT_NEAR(g->chart.viewSpan, 3400 * std::pow(1.55, 10), 1);
  EXPECT_NEAR(g->chart.viewSpan / 1000, 272, 1);
  press(Key::Minus, 11);
  EXPECT_LT(g->chart.viewSpan, 40'075'000);
  frame({Key::KeypadMinus});
  EXPECT_EQ(g->chart.viewSpan, 40'075'000);
  press(Key::Equal, 40);
  EXPECT_EQ(g->chart.viewSpan, 2500);
  g->viewMode = 4;  // the route chart starts from the default when unset
  frame({Key::Minus});
  EXPECT_NEAR(g->views.route.routeSpan, 3400 * 1.55, 1e-6);
}

TEST_F(Shell, WheelZoomsThePeriscopeAndTheWeaponCamera) {
  startMission();
  g->viewMode = kViewPeriscope;
  platform::InputState in;
  // Each wheel notch multiplies the periscope zoom by 1.3, so 3 notches give 1.3³. Ten more
  // notches stop at 6. On the weapon camera each notch divides the field of view by 1.35, and −30
  // notches stop it at its upper limit.
  in.wheelY = 3;
  g->Update(in);
  EXPECT_NEAR(g->views.periscope.periZoom, std::pow(1.3, 3), 1e-9);
  in.wheelY = 10;
  g->Update(in);
  EXPECT_EQ(g->views.periscope.periZoom, 6);
  sim::Entity torpedo;  // the camera needs a weapon in flight to stay in its view
  torpedo.Kind = sim::Kind::Torpedo;
  torpedo.Pos = g->world->Player->Pos;
  torpedo.Fuel = 300;
  g->world->Add(torpedo);
  g->viewMode = kViewWeaponCam;
  in.wheelY = 1;
  g->Update(in);
  EXPECT_NEAR(g->views.weaponCam.camFOV, 0.3490658503988659 / 1.35, 1e-12);
  in.wheelY = -30;
  g->Update(in);
  EXPECT_NEAR(g->views.weaponCam.camFOV, 0.7853981633974483, 1e-12);
}

TEST_F(Shell, TimersAgeWhilePausedButTheAlarmWaits) {
  startMission();
  // Paused frames still age the shake and the 0.05 s burst to nothing within four frames. The
  // alarm counts down only in running frames, 1/60 s each.
  g->feedback.shake = 1;
  g->feedback.alarm = 3;
  g->feedback.fx.push_back({.k = fxBurst, .dur = 0.05});
  g->paused = true;
  press(Key::A, 4);
  EXPECT_EQ(g->feedback.shake, 0);
  EXPECT_TRUE(g->feedback.fx.empty());
  EXPECT_EQ(g->feedback.alarm, 3);
  g->paused = false;
  frame();
  EXPECT_NEAR(g->feedback.alarm, 3 - 1 / 60.0, 1e-12);
}

TEST_F(Shell, MuteTogglesInEveryMode) {
  // Runs on the title, before any mission, to show M works outside a mission too.
  bool before = g->sounds.muted;
  frame({Key::M});
  EXPECT_NE(g->sounds.muted, before);
}

TEST(ShellText, TelegraphOrders) {
  struct Case {
    int notch;
    const char* text;
  } cases[] = {{0, "ALL STOP"},         {5, "FULL AHEAD"}, {-5, "FULL ASTERN"},
               {3, "STANDARD AHEAD 3"}, {-3, "ASTERN 3"},  {-1, "ASTERN 1"}};
  // Zero is ALL STOP and ±5 are FULL. Ahead notches 1–4 read STANDARD AHEAD N, and astern notches
  // read ASTERN N.
  for (auto c : cases) EXPECT_EQ(throttleOrder(c.notch), c.text);
}

TEST(ShellText, ViewNames) {
  EXPECT_EQ(viewName(0), "TACTICAL");
  EXPECT_EQ(viewName(3), "RF / SIGINT");
  EXPECT_EQ(viewName(10), "WEAPON CAM");
  // Indices outside 0–10 fall back to TACTICAL, whether above the range (11) or below it (−1).
  EXPECT_EQ(viewName(11), "TACTICAL");
  EXPECT_EQ(viewName(-1), "TACTICAL");
}

TEST(ShellText, TenderNameIsTheNearestBase) {
  // Each position gets the name of the base nearest to it.
  EXPECT_EQ(tenderName({119.3, 12.21}), "TENDER FRONT");
  EXPECT_EQ(tenderName({-157.9, 21.3}), "PEARL HARBOR");
  EXPECT_EQ(tenderName({144.9, 12.01}), "MARIANAS STAGING");
}

TEST(ShellKeys, KeyboardElevation) {
  platform::InputState in;
  // Up alone gives 1, and Up with Down held cancel to 0.
  EXPECT_EQ(keyboardElev(in), 0);
  in.held.set(static_cast<int>(Key::Up));
  EXPECT_EQ(keyboardElev(in), 1);
  in.held.set(static_cast<int>(Key::Down));
  EXPECT_EQ(keyboardElev(in), 0);
}

}  // namespace
}  // namespace game
