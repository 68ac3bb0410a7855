// The gamepad at the helm of a patrol, through the real loop and event pump:
// SDL's virtual joystick is plugged in and out mid-patrol and its sticks,
// triggers and buttons are moved while the game sails on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "game/game.h"

namespace game {
namespace {

constexpr Sint16 kFull = 32767, kRest = 0;
// A virtual trigger spans the whole axis: its rest is the far negative end.
constexpr Sint16 kTriggerRest = -32768;

// One step of a patrol: something done to the pad, the updates to let pass,
// then what to check.
struct Step {
  std::function<void()> act;
  int updates = 3;
  std::function<void()> check = {};
};

class PadPatrol : public ::testing::Test {
 protected:
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.noaudio = true}, {});

  void SetUp() override {
    g->newMission(5);
    g->mode = modeMission;
    g->world->Contacts.clear();
  }
  sim::World& w() { return *g->world; }

  // Runs the loop through the steps, then unplugs the pad if it is still in.
  void sail(std::vector<Step> steps) {
    steps.push_back({[this] { unplug(); }, 1});
    // A window of the offscreen driver never has the keyboard focus, and
    // SDL drops a pad's events without it unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::size_t next = 0;
    int left = 0;
    platform::Callbacks loop{
        [&](const platform::InputState& in) {
          if (left == 0) {
            if (next == steps.size()) return platform::UpdateResult::Quit;
            steps[next].act();
            left = steps[next].updates;
          }
          g->Update(in);
          if (--left == 0 && steps[next++].check) steps[next - 1].check();
          return platform::UpdateResult::Continue;
        },
        [](platform::Image&) {},
    };
    ASSERT_EQ(platform::run(loop, {.title = "BRINEWOLF", .lockstep = true}), "");
  }

  void plug() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    stick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerRest);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerRest);
  }
  void unplug() {
    if (!stick_) return;
    SDL_JoystickClose(stick_);
    SDL_JoystickDetachVirtual(device_);
    stick_ = nullptr;
  }
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick_, a, value);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
  }

  // The order the world was last stepped with.
  const sim::Input& lastOrder() { return g->recorder.rec.Legs.back().Runs.back().In; }
  // Updates of the patrol so far whose order fired.
  std::int64_t firingTicks() {
    std::int64_t n = 0;
    for (const sim::TickRun& run : g->recorder.rec.Legs.back().Runs)
      if (run.In.Fire) n += run.Count;
    return n;
  }

 private:
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(PadPatrol, LeftStickSteersAndTrimsInProportionPastTheDeadZone) {
  g->deadZonePct = 20;
  struct Case {
    Sint16 x, y;
    double rudder, elev;
  };
  // Stick left is port (+1 rudder), stick forward rises; inside the dead
  // zone nothing, past it the travel left over scales to the full range.
  const Case cases[] = {
      {-kFull, kRest, 1, 0},
      {kFull, kRest, -1, 0},
      {kRest, -kFull, 0, 1},
      {kRest, kFull, 0, -1},
      {kFull / 2, kRest, -(0.5 - 0.2) / 0.8, 0},
      {kFull / 10, -kFull / 10, 0, 0},
  };
  std::vector<Step> steps{{[this] { plug(); }}};
  for (const Case& c : cases) {
    steps.push_back({[this, c] {
                       axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
                       axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
                     },
                     3,
                     [this, c] {
                       EXPECT_NEAR(lastOrder().Rudder, c.rudder, 1e-3) << c.x << "," << c.y;
                       EXPECT_NEAR(lastOrder().Elev, c.elev, 1e-3) << c.x << "," << c.y;
                     }});
  }
  sail(steps);
}

TEST_F(PadPatrol, TriggersStepTheTelegraphOncePerPull) {
  auto pull = [this](SDL_GameControllerAxis trigger, int notch) {
    return std::vector<Step>{
        {[=, this] { axis(trigger, kFull); }, 10, [=, this] { EXPECT_EQ(g->throttle, notch); }},
        {[=, this] { axis(trigger, kTriggerRest); }},
    };
  };
  std::vector<Step> steps{{[this] { plug(); }, 3, [this] { EXPECT_EQ(g->throttle, 0); }}};
  for (auto [trigger, notch] : {std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1},
                                {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2},
                                {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1}}) {
    auto more = pull(trigger, notch);
    steps.insert(steps.end(), more.begin(), more.end());
  }
  sail(steps);
}

TEST_F(PadPatrol, AFiresOncePerPressHoweverLongItIsHeld) {
  sail({
      {[this] { plug(); }},
      {[this] { button(SDL_CONTROLLER_BUTTON_A, true); }, 30,
       [this] { EXPECT_EQ(firingTicks(), 1); }},
      {[this] { button(SDL_CONTROLLER_BUTTON_A, false); }},
      {[this] { button(SDL_CONTROLLER_BUTTON_A, true); }, 3,
       [this] { EXPECT_EQ(firingTicks(), 2); }},
  });
}

TEST_F(PadPatrol, PluggedInAndPulledOutMidPatrol) {
  auto rudderIs = [this](double r) {
    return [this, r] { EXPECT_NEAR(lastOrder().Rudder, r, 1e-9); };
  };
  sail({
      {[] {}, 10, [this] { EXPECT_FALSE(g->in.pad.connected); }},
      {[this] { plug(); }, 3, [this] { EXPECT_TRUE(g->in.pad.connected); }},
      {[this] { axis(SDL_CONTROLLER_AXIS_LEFTX, -kFull); }, 3, rudderIs(1)},
      // Pulled out hard over: the helm lets go of the rudder.
      {[this] { unplug(); }, 3,
       [this] {
         EXPECT_FALSE(g->in.pad.connected);
         EXPECT_EQ(lastOrder().Rudder, 0);
       }},
      {[this] { plug(); }, 3, [this] { EXPECT_TRUE(g->in.pad.connected); }},
      {[this] { axis(SDL_CONTROLLER_AXIS_LEFTX, kFull); }, 3, rudderIs(-1)},
  });
}

TEST_F(PadPatrol, RightStickPointsAndClicksAPinIntoTheRoutePlanner) {
  g->viewMode = kViewRoute;
  double startX = 0;
  sail({
      {[this] { plug(); }, 3, [&] { startX = g->in.mouseX; }},
      {[this] {
         axis(SDL_CONTROLLER_AXIS_RIGHTX, kFull);
         axis(SDL_CONTROLLER_AXIS_RIGHTY, kFull);
       },
       40,
       [&, this] {
         EXPECT_GT(g->in.mouseX, startX + 200) << "the cursor moved on with the stick";
         EXPECT_TRUE(cursorInGame(g->in));
       }},
      {[this] {
        axis(SDL_CONTROLLER_AXIS_RIGHTX, kRest);
        axis(SDL_CONTROLLER_AXIS_RIGHTY, kRest);
      }},
      {[this] { button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, true); }},
      {[this] { button(SDL_CONTROLLER_BUTTON_RIGHTSTICK, false); }, 3,
       [this] { EXPECT_EQ(w().Route.size(), 1U) << "a click on open water adds a pin"; }},
  });
}

}  // namespace
}  // namespace game
