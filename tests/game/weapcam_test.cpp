// The weapon camera: its formula helpers, picking a weapon on the chart,
// following and stepping through the weapons in flight, and the four
// pictures drawn from real shots.
#include "game/view_weapcam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/capture_rigs.h"
#include "game/game.h"
#include "mission_fixture.h"
#include "sim/fire.h"

namespace game {
namespace {

using platform::Color;
using platform::Key;

constexpr double kPi = sim::kPi;

TEST(WeapCamFormulas, TimeToGoReadsTenthsThenMinutes) {
  struct {
    double s;
    std::string_view want;
  } cases[] = {{0, "--"},           {59.94, "T-59.9s"},
               {60, "T-1:00"},      {125.7, "T-2:05"},
               {-3, "--"},          {std::numeric_limits<double>::infinity(), "--"},
               {std::nan(""), "--"}};
  for (auto [s, want] : cases) EXPECT_EQ(std::string_view(fmtETA(s)), want) << s;
}

TEST(WeapCamFormulas, BowUpPlotAndBearingError) {
  sim::Vec2 left = camEchoXY(100, 100, 0.5, 10), right = camEchoXY(100, 100, -0.5, 10);
  EXPECT_LT(left.X, 100);  // a positive angle plots left of the centre line
  EXPECT_GT(right.X, 100);
  EXPECT_LT(left.Y, 100);  // ahead is up
  sim::Vec2 ahead = camEchoXY(100, 100, 0, 10);
  EXPECT_DOUBLE_EQ(ahead.X, 100);
  EXPECT_DOUBLE_EQ(ahead.Y, 90);
  struct {
    double heading, east, north, want;
  } errs[] = {{0, 1, 0, 0},
              {0, 0, 1, kPi / 2},
              {kPi / 2, 1, 0, -kPi / 2},
              {-kPi / 2, -1, 1e-12, -kPi / 2},  // west of a south-going weapon: starboard
              {kPi - 0.1, -1, -1e-9, 0.1},      // the difference wraps across the stern
              {0, -1, -0.0, kPi}};              // dead astern reads +pi, never -pi
  for (auto [h, e, n, want] : errs) EXPECT_NEAR(camBearErr(h, e, n), want, 1e-6) << h;
  sim::Vec2 plot = camBowPlot(0, 0, 0, 0, 5, 20);  // a point to port of an east-going weapon
  EXPECT_NEAR(plot.X, -20, 1e-9);
}

TEST(WeapCamFormulas, ClickPicksTheNearestShotWithinReach) {
  const weaponShot shots[] = {{7, 112, 100}, {8, 90, 100}, {9, 300, 300}};
  EXPECT_EQ(pickWeaponShot(shots, 100, 100, kWeaponPickPx), 8);  // 10 px beats 12 px
  EXPECT_EQ(pickWeaponShot(shots, 200, 200, kWeaponPickPx), -1);
  const weaponShot tie[] = {{3, 110, 100}, {4, 90, 100}};
  EXPECT_EQ(pickWeaponShot(tie, 100, 100, kWeaponPickPx), 4);  // the later one wins a tie
}

// A patrol with own weapons put straight into the water ahead of the boat.
class WeaponCam : public MissionFixture {
 protected:
  void SetUp() override {
    MissionFixture::SetUp();
    g->feedback.banner.clear();
  }
  int launch(sim::Kind kind, double aheadM = 200, double depth = 30) {
    const sim::Entity& own = *w().Player;
    sim::Entity e;
    e.Kind = kind;
    e.Pos = sim::Shift(own.Pos, aheadM * std::cos(own.Heading), aheadM * std::sin(own.Heading));
    e.Heading = own.Heading;
    e.Speed = 20;
    e.Depth = depth;
    e.Fuel = 300;
    sim::setCourse(e);
    return w().Add(e).ID;
  }
  void frame(std::initializer_list<Key> just = {}, double x = 640, double y = 400,
             bool click = false) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    in.mouseX = x, in.mouseY = y, in.mouseLeft = click, in.mouseLeftJustPressed = click;
    g->Update(in);
  }
  // Hooks the weapon and shows the camera, as a click on it in the chart does.
  void ride(int id) {
    ASSERT_TRUE(g->views.weaponCam.hook(w(), id)) << id;
    g->viewMode = kViewWeaponCam;
  }
};

// What the camera reads out is in the player's units: speeds in knots,
// every range with its unit, and the ballistic missile is not said to skim
// the sea.
TEST_F(WeaponCam, ReadoutsCarryTheirUnits) {
  for (sim::Kind kind : {sim::Kind::Torpedo, sim::Kind::ICBM}) {
    ride(launch(kind, 200, kind == sim::Kind::ICBM ? 0 : 30));
    g->advanceDisplays();
    platform::LayoutLog log;
    screen.recordLayout(&log);
    g->drawInstrument(screen, w());
    screen.recordLayout(nullptr);
    std::vector<std::string> texts;
    for (const platform::TextMark& t : log.texts) texts.push_back(t.text);
    auto has = [&](std::string_view s) { return std::ranges::count(texts, s) > 0; };
    const std::string name(sim::Label(kind));
    for (const std::string& t : texts) {
      EXPECT_EQ(t.find("m/s"), std::string::npos) << name << ": " << t;
      EXPECT_FALSE(!t.empty() && std::ranges::all_of(t, ::isdigit)) << name << ": " << t;
    }
    EXPECT_EQ(std::ranges::count_if(texts, [](const std::string& t) { return t.ends_with(" kn"); }),
              2)
        << name << ": speed and closure";
    EXPECT_EQ(has("SEA SKIM"), false) << name;
    EXPECT_EQ(has("BALLISTIC"), kind == sim::Kind::ICBM) << name;
  }
}

TEST_F(WeaponCam, StepsWrapAndStartFromTheFirstWhenTheHookIsGone) {
  int a = launch(sim::Kind::Torpedo), b = launch(sim::Kind::SCTorpedo),
      c = launch(sim::Kind::Torpedo);
  WeaponCamView& cam = g->views.weaponCam;
  cam.cycle(w(), 1, c);
  EXPECT_EQ(cam.camWpnID, a);
  cam.cycle(w(), -1, a);
  EXPECT_EQ(cam.camWpnID, c);
  cam.cycle(w(), 1, 9999);  // not in flight: position 0
  EXPECT_EQ(cam.camWpnID, b);
}

TEST_F(WeaponCam, HooksOnlyOwnWeaponsInFlight) {
  int a = launch(sim::Kind::Torpedo);
  ride(a);
  EXPECT_FALSE(g->views.weaponCam.hook(w(), w().Player->ID));
  EXPECT_FALSE(g->views.weaponCam.hook(w(), 9999));
  EXPECT_EQ(g->views.weaponCam.camWpnID, a);
}

TEST_F(WeaponCam, TheFrameReadsTheHookedWeaponAndItsPlaceInFlight) {
  const platform::InputState in;
  const FrameCtx ctx{g->text, in, 0, false, 0};
  WeaponCamView& cam = g->views.weaponCam;
  cam.advance(w(), ctx, g->views.imager);
  EXPECT_FALSE(cam.camNow) << "nothing hooked: no signal";
  int a = launch(sim::Kind::Torpedo), b = launch(sim::Kind::SCTorpedo);
  launch(sim::Kind::Torpedo);
  ride(b);
  cam.advance(w(), ctx, g->views.imager);
  ASSERT_TRUE(cam.camNow);
  EXPECT_EQ(cam.camNow->ID, b);
  EXPECT_EQ(cam.camPlace.at, 2);
  EXPECT_EQ(cam.camPlace.of, 3);
  w().Ent(b)->Alive = false;
  cam.advance(w(), ctx, g->views.imager);
  EXPECT_FALSE(cam.camNow) << "a weapon gone shows no signal until the hook moves on";
  ride(a);
  cam.advance(w(), ctx, g->views.imager);
  EXPECT_EQ(cam.camPlace.at, 1);
  EXPECT_EQ(cam.camPlace.of, 2);
}

TEST_F(WeaponCam, FollowsTheNewestWeaponThenReleasesWithTheBanner) {
  int a = launch(sim::Kind::Torpedo), b = launch(sim::Kind::SCTorpedo),
      c = launch(sim::Kind::Torpedo);
  ride(a);
  EXPECT_NEAR(g->views.weaponCam.camFOV, kCamFOVDefault, 1e-12);
  w().Ent(a)->Alive = false;
  frame();
  EXPECT_EQ(g->views.weaponCam.camWpnID, c);  // the newest, not the next
  EXPECT_EQ(g->viewMode, kViewWeaponCam);
  w().Ent(b)->Alive = false, w().Ent(c)->Alive = false;
  g->paused = true;  // the camera lets go while paused too
  frame();
  EXPECT_EQ(g->views.weaponCam.camWpnID, 0);
  EXPECT_EQ(g->viewMode, 0);
  EXPECT_EQ(g->feedback.banner, "NO WEAPONS IN FLIGHT — CAMERA RELEASED");
  EXPECT_FALSE(g->views.weaponCam.keepHook(nullptr));
}

TEST_F(WeaponCam, KeysStepThroughTheWeaponsAndThePalette) {
  int a = launch(sim::Kind::Torpedo), b = launch(sim::Kind::Torpedo);
  ride(a);
  frame({Key::Period});
  EXPECT_EQ(g->views.weaponCam.camWpnID, b);
  frame({Key::Comma});
  EXPECT_EQ(g->views.weaponCam.camWpnID, a);
  frame({Key::N});
  EXPECT_EQ(g->views.imager.flirPal, 1);
  frame({Key::V});
  EXPECT_EQ(g->viewMode, 0);
}

TEST_F(WeaponCam, VAndShiftVReachTheCameraOnTheNewestWeaponInFlight) {
  launch(sim::Kind::OTH);
  int nuke = launch(sim::Kind::TacNuke, 400);
  g->viewMode = 9;
  frame({Key::V});
  EXPECT_EQ(g->viewMode, kViewWeaponCam);
  EXPECT_EQ(g->views.weaponCam.camWpnID, nuke);
  frame({Key::V});
  EXPECT_EQ(g->viewMode, 0);
  int krait = launch(sim::Kind::OTH, 600);
  frame({Key::V, Key::ShiftLeft});
  EXPECT_EQ(g->viewMode, kViewWeaponCam) << "Shift+V steps back onto the camera";
  EXPECT_EQ(g->views.weaponCam.camWpnID, krait);
}

TEST_F(WeaponCam, AChartClickHooksTheWeaponUnderTheCursorElseDesignates) {
  int id = launch(sim::Kind::Torpedo, 300);
  g->Draw(screen);  // the chart camera of this frame
  const sim::Entity& e = *w().Ent(id);
  double x = g->chart.cam.px(e.Pos.X), y = g->chart.cam.py(e.Pos.Y);
  frame({}, x + 20, y, true);  // beyond 16 px: designation's turn
  EXPECT_EQ(g->viewMode, 0);
  EXPECT_EQ(g->views.weaponCam.camWpnID, 0);
  g->Draw(screen);
  x = g->chart.cam.px(w().Ent(id)->Pos.X), y = g->chart.cam.py(w().Ent(id)->Pos.Y);
  frame({}, x + 6, y - 6, true);
  EXPECT_EQ(g->viewMode, kViewWeaponCam);
  EXPECT_EQ(g->views.weaponCam.camWpnID, id);
  g->newMission(6);
  EXPECT_EQ(g->views.weaponCam.camWpnID, 0);
}

// The four pictures, from weapons fired at the staged merchant.
class WeaponCamPictures : public WeaponCam {
 protected:
  void SetUp() override {
    WeaponCam::SetUp();
    stageScene(w());
  }
  void fire(int slot) {
    rigWeaponShot(*g, w(), slot);
    auto flight = sim::OwnFlight(w(), g->views.weaponCam.flightScratch);
    ASSERT_FALSE(flight.empty()) << slot;
    ride(flight.back()->ID);
    show();
  }
  int count(int x0, int y0, int x1, int y1, const std::function<bool(Color)>& test) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += test(screen.pixel(x, y)) ? 1 : 0;
    return n;
  }
  static bool cyan(Color c) { return c.g > 150 && c.b > 180 && c.r < 120; }
  static bool amber(Color c) { return c.r > 180 && c.g > 110 && c.b < 90; }
  static bool dim(Color c) { return c.b > 60 && c.b > c.g && c.g > c.r && c.r > 30; }
  int chromeCaption() const { return count(256, 70, 700, 86, cyan); }  // "WEAPON CAMERA · …"
};

TEST_F(WeaponCamPictures, NoSignalWhenNothingIsHooked) {
  g->viewMode = kViewWeaponCam;
  g->drawInstrument(screen, w());
  EXPECT_GT(count(520, 388, 760, 420, dim), 100);  // "NO SIGNAL"
  EXPECT_EQ(chromeCaption(), 0);
}

TEST_F(WeaponCamPictures, AcousticScopeOfAnMK9) {
  fire(sim::kSlotMK9);
  EXPECT_GT(chromeCaption(), 100);
  EXPECT_TRUE(cyan(screen.pixel(640, 422)));       // the weapon at the scope's centre
  EXPECT_GT(count(620, 109, 660, 123, cyan), 10);  // "BOW" over the rim and the echo rings
}

TEST_F(WeaponCamPictures, OpticalPictureOfAStorm) {
  fire(sim::kSlotStorm);
  EXPECT_GT(chromeCaption(), 100);
  auto level = [&](int y) {
    Color c = screen.pixel(300, y);
    return c.r + c.g + c.b;
  };
  // White hot: the warm band along the horizon outshines the cool sky above.
  const std::optional<sim::WeaponCam>& c = g->views.weaponCam.camNow;  // what the picture shows
  ASSERT_TRUE(c);
  double near = std::clamp(1 - c->RangeM / 2200, 0.0, 1.0);
  int horizon = 92 + static_cast<int>((0.26 - 0.13 * near) * 610);
  EXPECT_GT(level(horizon), level(100) + 40);
  EXPECT_GT(count(260, 92, 1020, 120, [](Color p) { return p.b > 150 && p.g > 130; }), 20);
}

TEST_F(WeaponCamPictures, NoSeekerScopeOfAStraightRunner) {
  fire(sim::kSlotSC);
  EXPECT_GT(chromeCaption(), 100);
  EXPECT_GT(count(500, 628, 780, 652, amber), 100);  // "NO TERMINAL SEEKER"
}

}  // namespace
}  // namespace game
