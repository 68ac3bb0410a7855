// The displays move with the updates, 60 a second, however many frames the
// screen draws: a fast display shows after a second what a 60 Hz one shows,
// a slow one too, and a frame drawn with no update since repeats the last.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/capture_rigs.h"
#include "game/game.h"
#include "game/view.h"
#include "game/views.h"
#include "sim/fire.h"

namespace game {
namespace {

constexpr int kUpdates = 60;  // one second

// A fresh patrol shown in one view, its loop fed no keys.
struct Screen {
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.noaudio = true}, {});
  // Half size: the same layout, a quarter of the pixels to compare.
  platform::Image picture =
      platform::Image::fitting(kScreenW / 2, kScreenH / 2, kScreenW, kScreenH);

  // The staged scene: contacts for the sonars, the glass raised for the
  // periscope, a missile for the camera, the chart shaking.
  explicit Screen(int view) {
    g->newMission(5);
    g->mode = modeMission;
    sim::World& w = *g->world;
    stageScene(w);
    if (view == kViewPeriscope) rigPeriscopeShot(*g, {});
    if (view == kViewWeaponCam) {
      rigWeaponShot(*g, w, sim::kSlotStorm);
      g->views.weaponCam.hookNewest(&w);
    }
    g->feedback.shake = 12;  // a blast's, dying away within the second
    g->viewMode = view;
  }
  // A second of updates, with frames drawn at the rate between them as the
  // loop draws them: after an update, the frames due by then.
  void run(int framesPerSecond) {
    int drawn = 0;
    for (int u = 1; u <= kUpdates; ++u) {
      g->Update({});
      const int due = u * framesPerSecond / kUpdates;
      for (std::vector<std::uint8_t> last; drawn < due; ++drawn) {
        g->Draw(picture);
        std::vector<std::uint8_t> now = picture.readPixels();
        EXPECT_TRUE(last.empty() || now == last)
            << viewName(g->viewMode) << ": a frame with no update since changed, update " << u;
        last = std::move(now);
      }
    }
  }
};

class EveryView : public ::testing::TestWithParam<int> {};

TEST_P(EveryView, ShowsTheSameSecondAt144And20FramesAsAt60) {
  const int view = GetParam();
  Screen steady(view), fast(view), slow(view);
  steady.run(60);
  fast.run(144);
  slow.run(20);
  EXPECT_EQ(fast.picture.readPixels(), steady.picture.readPixels());
  EXPECT_EQ(slow.picture.readPixels(), steady.picture.readPixels());
}

INSTANTIATE_TEST_SUITE_P(DisplayRate, EveryView, ::testing::Range(0, kViews),
                         [](const ::testing::TestParamInfo<int>& view) {
                           std::string name;
                           for (char c : viewName(view.param))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST(DisplayRate, TheSweepTurnsAndTheWaterfallScrollsOnceAnUpdate) {
  Screen steady(kViewCScope), fast(kViewCScope);
  steady.run(60);
  fast.run(144);
  // 1.2 degrees an update: a fifth of a turn in a second.
  EXPECT_NEAR(steady.g->views.cscope.cscSweep, 0.2 * 2 * sim::kPi, 1e-5);
  EXPECT_DOUBLE_EQ(fast.g->views.cscope.cscSweep, steady.g->views.cscope.cscSweep);

  Screen sonar(kViewSonar), fastSonar(kViewSonar);
  sonar.run(60);
  fastSonar.run(144);
  ASSERT_TRUE(sonar.g->views.sonar.sonarWF && fastSonar.g->views.sonar.sonarWF);
  EXPECT_EQ(fastSonar.g->views.sonar.sonarWF->buf, sonar.g->views.sonar.sonarWF->buf);
}

TEST(DisplayRate, AViewSwitchedToIsReadyForTheNextFrame) {
  Screen s(kViewTactical);
  s.run(60);
  platform::InputState v;
  v.press(platform::Key::V);
  s.g->Update(v);
  ASSERT_EQ(s.g->viewMode, kViewSonar);
  ASSERT_TRUE(s.g->views.sonar.sonarWF) << "stepped before it is drawn";
  s.g->Draw(s.picture);
  // The waterfall's still noise fills it from the first frame, brighter than the view's fill.
  EXPECT_GT(s.picture.pixel(320, 300).b, 30);
}

}  // namespace
}  // namespace game
