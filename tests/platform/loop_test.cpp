#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

// Runs the loop with no display at all, as in CI.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  // Records the calls as "U" and "D"; the update quits on call number quitAt.
  Callbacks recording(std::string& calls, int quitAt) {
    return {
        [&calls, quitAt, updates = 0](const InputState&) mutable {
          calls += 'U';
          return ++updates == quitAt ? UpdateResult::Quit : UpdateResult::Continue;
        },
        [&calls](Image&) { calls += 'D'; },
    };
  }

  RunOptions options(bool lockstep) {
    RunOptions o;
    o.title = "BRINEWOLF";
    o.lockstep = lockstep;
    o.trace = [this](std::string_view line) { trace_ += std::string(line) + "\n"; };
    return o;
  }

  std::string trace_;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Headless, LockstepAlternatesUpdateAndDrawUntilQuit) {
  std::string calls;
  EXPECT_EQ(run(recording(calls, 5), options(true)), "");
  EXPECT_EQ(calls, "UDUDUDUDU");
  EXPECT_NE(trace_.find("video: driver offscreen"), std::string::npos) << trace_;
}

TEST_F(Headless, FixedRateStartsWithAnUpdateAndStopsOnQuit) {
  std::string calls;
  EXPECT_EQ(run(recording(calls, 4), options(false)), "");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), 'U');
  EXPECT_EQ(calls.back(), 'U');
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 'U'), 4);
  EXPECT_EQ(calls.find("DD"), std::string::npos) << "one draw per update without vsync: " << calls;
}

// Each frame gets the screen picture as the last frame left it (black before
// the first), at the window's own pixels with the layout scaled to fit them,
// and input with no edges (nobody touches the keyboard of an offscreen window).
// A capture's fixed picture size holds whatever the window's.
TEST_F(Headless, DrawGetsTheScreenAsLastDrawnAtItsPixelSize) {
  RunOptions o = options(true);
  o.logicalWidth = 320;
  o.logicalHeight = 200;
  int frames = 0, width = 0, height = 0;
  double scale = 0;
  Callbacks callbacks{
      [&frames](const InputState& in) {
        EXPECT_TRUE(in.justPressed.none());
        EXPECT_FALSE(in.mouseLeftJustPressed);
        EXPECT_EQ(in.wheelY, 0);
        return frames == 3 ? UpdateResult::Quit : UpdateResult::Continue;
      },
      [&](Image& screen) {
        width = screen.width(), height = screen.height(), scale = screen.scale();
        const Color last = frames == 0 ? Color{0, 0, 0, 255} : Color{255, 0, 0, 255};
        EXPECT_EQ(screen.pixel(width - 1, height - 1), last);
        screen.fill({255, 0, 0, 255});
        ++frames;
      },
  };
  EXPECT_EQ(run(callbacks, o), "");
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(width, o.windowWidth);
  EXPECT_EQ(height, o.windowHeight);
  EXPECT_EQ(scale, 4);

  o.pictureWidth = 640, o.pictureHeight = 400;
  frames = 0;
  EXPECT_EQ(run(callbacks, o), "");
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  EXPECT_EQ(scale, 2);
}

void postKey(Uint32 type, SDL_Scancode code) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A key pressed and released between two reads of the keyboard reaches the
// next update as a press, and only that update, though the frame after a slow
// draw runs several.
TEST_F(Headless, ATapInsideOnePumpReachesExactlyOneUpdate) {
  std::string seen;  // per update: 'J' saw the press, 'H' saw the key held, '.' neither
  int draws = 0;
  Callbacks callbacks{
      [&seen](const InputState& in) {
        seen += in.just(Key::Space) ? 'J' : in.pressed(Key::Space) ? 'H' : '.';
        return seen.size() == 12 ? UpdateResult::Quit : UpdateResult::Continue;
      },
      [&draws](Image&) {
        if (++draws != 2) return;
        postKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        postKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
        SDL_Delay(70);  // the next frame owes four updates
      },
  };
  EXPECT_EQ(run(callbacks, options(false)), "");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 'J'), 1) << seen;
  EXPECT_EQ(seen.find('H'), std::string::npos) << seen;
}

// Updates run between the second and the third draw when the second draw
// stalls for the given time.
int catchUpAfterStall(const RunOptions& o, Uint32 stallMs) {
  int updates = 0, draws = 0, caughtUp = 0;
  Callbacks callbacks{
      [&](const InputState&) {
        ++updates;
        if (draws == 2) ++caughtUp;
        return draws == 3 ? UpdateResult::Quit : UpdateResult::Continue;
      },
      [&](Image&) {
        if (++draws == 2) SDL_Delay(stallMs);
      },
  };
  EXPECT_EQ(run(callbacks, o), "");
  return caughtUp;
}

// A late frame makes up the time it lost, up to a quarter of a second of
// updates; older time is dropped, so a stalled machine never spirals.
TEST_F(Headless, ALateFrameCatchesUpAQuarterSecondAtMost) {
  int shortStall = catchUpAfterStall(options(false), 200);
  EXPECT_GE(shortStall, 11) << "0.2 s owes 12 updates";
  EXPECT_LE(shortStall, 16);
  int longStall = catchUpAfterStall(options(false), 1000);
  EXPECT_GE(longStall, 14);
  EXPECT_LE(longStall, 16) << "a second's stall catches up 0.25 s, not all of it";
}

TEST_F(Headless, AnExplicitVideoDriverWins) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string calls;
  EXPECT_EQ(run(recording(calls, 2), options(true)), "");
  EXPECT_NE(trace_.find("video: driver dummy"), std::string::npos) << trace_;
}

TEST_F(Headless, ReportsWhatStopsTheWindowFromOpening) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string calls;
  const std::string error = run(recording(calls, 1), options(true));
  EXPECT_EQ(error.rfind("SDL: ", 0), 0u) << error;
  EXPECT_EQ(calls, "");
}

}  // namespace
}  // namespace platform
