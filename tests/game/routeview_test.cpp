// The route planner: its formats and geometry, and its gestures through a
// Game driven frame by frame with the mouse.
#include "game/routeview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "sim/bases.h"
#include "sim/pace.h"
#include "sim/seafloor.h"

namespace game {
namespace {

using platform::Key;

TEST(RouteFormats, KilometresAndLegTimes) {
  struct {
    double metres;
    const char* text;
  } km[] = {{9949, "9.9 KM"}, {11500, "12 KM"}, {10000, "10 KM"}, {0, "0.0 KM"}, {260, "0.3 KM"}};
  for (auto [m, text] : km) EXPECT_EQ(fmtKM(m), text) << m;
  struct {
    double seconds;
    const char* text;
  } eta[] = {{20, "0m"},          {59.5 * 60, "1h 00m"}, {59.4 * 60, "59m"},
             {60 * 60, "1h 00m"}, {7500, "2h 05m"},      {-30, "0m"}};
  for (auto [s, text] : eta) EXPECT_EQ(fmtLegETA(s), text) << s;
}

TEST(RouteGeometry, SegClosestClampsToTheEndsAndSurvivesAZeroLeg) {
  sim::Vec2 a{120, 12}, b = sim::Shift(a, 1000, 0);
  struct {
    sim::Vec2 p;
    double t, dist;
  } cases[] = {
      {sim::Shift(a, 500, 300), 0.5, 300},  // abeam the middle
      {sim::Shift(a, -400, 0), 0, 400},     // behind the start
      {sim::Shift(a, 1300, 0), 1, 300},     // past the end
  };
  for (auto [p, t, dist] : cases) {
    segPoint s = segClosest(a, b, p);
    EXPECT_NEAR(s.t, t, 1e-4);
    EXPECT_NEAR(s.dist, dist, 0.5);
  }
  segPoint zero = segClosest(a, a, sim::Shift(a, 30, 40));
  EXPECT_EQ(zero.t, 0);
  EXPECT_NEAR(zero.dist, 50, 0.1);
  EXPECT_FALSE(std::isnan(zero.q.X));
}

TEST(RouteGeometry, NearestBaseTakesOnlyWhatIsStrictlyInside) {
  const sim::Base& b = sim::BaseTable().front();
  sim::Vec2 p = sim::Shift(b.Pos, 700, 0);
  baseFix hit = nearestBase(p.X, p.Y, 800);
  ASSERT_TRUE(hit.found);
  EXPECT_EQ(hit.lon, b.Pos.X);
  EXPECT_EQ(hit.lat, b.Pos.Y);
  EXPECT_FALSE(nearestBase(p.X, p.Y, 600).found);
}

TEST(RouteLabels, SlideToAFreeRowOrClampWhenNoneIsFree) {
  const platform::Box bounds{0, 0, 200, 100};
  LabelBoard placed(bounds);
  EXPECT_EQ(chartLabelAt(placed, 190, 10, 40, 10, bounds).X, 160);  // pulled inside the right
  placed.take({0, 10, 200, 20});
  EXPECT_EQ(chartLabelAt(placed, 50, 10, 40, 10, bounds).Y, 22);  // one row down, just clear
  // Every row taken: the label lands clamped on top of the others.
  placed.take({0, 0, 200, 100});
  sim::Vec2 at = chartLabelAt(placed, 50, 95, 40, 10, bounds);
  EXPECT_EQ(at.Y, 90);
}

// A mission at the TENDER FRONT berth, the route chart open and zoomed in.
class RouteGestures : public ::testing::Test {
 protected:
  std::unique_ptr<Game> g =
      bootGame(CaptureFlags{.go = true, .noaudio = true, .coast = 1, .seed = 11}, {});
  double mx = 640, my = 419;
  bool held = false;

  void SetUp() override {
    ASSERT_EQ(g->mode, modeMission);
    while (g->viewMode != kViewRoute) frame({Key::V});
    ASSERT_NEAR(g->views.route.routeSpan, 30000, 1e-6);  // an empty route frames 30 km on the boat
    EXPECT_NEAR(sim::Dist(g->views.route.routeC, w().Player->Pos), 0, 1e-6);
  }
  sim::World& w() { return *g->world; }
  void frame(std::initializer_list<Key> just = {}, double wheel = 0) {
    platform::InputState in;
    for (Key k : just) in.press(k);
    in.mouseX = mx, in.mouseY = my, in.mouseLeft = held, in.wheelY = wheel;
    g->Update(in);
  }
  void frameHeld(std::initializer_list<Key> keys) {
    platform::InputState in;
    for (Key k : keys) in.held.set(static_cast<int>(k));
    in.mouseX = mx, in.mouseY = my;
    g->Update(in);
  }
  void press(double x, double y) {
    mx = x, my = y, held = true;
    platform::InputState in;
    in.mouseX = x, in.mouseY = y, in.mouseLeft = in.mouseLeftJustPressed = true;
    g->Update(in);
  }
  void release() {
    held = false;
    frame();
  }
  void click(double x, double y) {
    press(x, y);
    release();
  }
  void drag(double x0, double y0, double x1, double y1) {
    press(x0, y0);
    for (int i = 1; i <= 8; ++i) {
      mx = x0 + (x1 - x0) * i / 8, my = y0 + (y1 - y0) * i / 8;
      frame();
    }
    release();
  }
  sim::Vec2 ground(double x, double y) { return chartCursor(x, y, g->views.route.camera(w())); }
};

TEST_F(RouteGestures, LaysDragsInsertsAndDeletesThenThePilotSailsIt) {
  frame({}, 2);  // two wheel steps in: about 12 km across, 800 m snap is 50 px
  ASSERT_NEAR(g->views.route.routeSpan, 30000 / std::pow(1.55, 2), 1);
  // West and north-west of the berth, clear of the tender and of each other.
  click(480, 419);
  click(480, 320);
  click(300, 320);
  ASSERT_EQ(w().Route.size(), 3u);
  EXPECT_LT(sim::Dist(w().Route[2], ground(300, 320)), 1);

  drag(480, 320, 470, 300);  // the second point follows the mouse
  EXPECT_LT(sim::Dist(w().Route[1], ground(470, 300)), 1);
  EXPECT_EQ(g->views.route.routeSel, 1);
  EXPECT_EQ(w().Route.size(), 3u) << "a drag adds nothing";

  w().RouteLeg = 2;
  click(386, 312);  // near the middle of the leg from point 1 to point 2
  ASSERT_EQ(w().Route.size(), 4u);
  EXPECT_EQ(g->views.route.routeSel, 2);
  EXPECT_EQ(w().RouteLeg, 2) << "the pilot steers for the new point on its way";
  segPoint s = segClosest(w().Route[1], w().Route[3], w().Route[2]);
  EXPECT_LT(s.dist, 1) << "the new point lies on the old leg";

  frame({Key::Backspace});  // deletes the selected, inserted point
  EXPECT_EQ(w().Route.size(), 3u);
  EXPECT_EQ(w().RouteLeg, 2);
  EXPECT_EQ(g->views.route.routeSel, -1);

  // The PILOT button switches the pilot on from the first leg.
  w().RouteLeg = 3;
  click(300, 118);
  ASSERT_TRUE(w().RouteOn);
  EXPECT_EQ(w().RouteLeg, 0);
  EXPECT_EQ(w().Route.size(), 3u) << "the button is no click on the chart";
  sim::Vec2 last = w().Route.back();
  frame({Key::W});
  frame({Key::W});
  g->paceIdx = 3;
  w().SlipAt = 1e9;  // the ladder held at peace: no tension pair comes to hold the pace
  for (int f = 0; f < 4000 && w().RouteOn; ++f) frame();
  EXPECT_FALSE(w().RouteOn);
  EXPECT_LT(sim::Dist(w().Player->Pos, last), 800);
}

TEST_F(RouteGestures, AClickNearABaseLandsOnItAndNeverInserts) {
  // The boat lies at its tender: a leg from it runs out of the base's snap circle.
  const sim::Base* base = nullptr;
  for (const sim::Base& b : sim::BaseTable())
    if (sim::Dist(b.Pos, w().Player->Pos) < 500) base = &b;
  ASSERT_NE(base, nullptr);
  const cam c = g->views.route.camera(w());
  ASSERT_LE(18 / c.z, 800);  // the snap distance is 800 m
  sim::Vec2 far = sim::Shift(base->Pos, -6000, 0);
  click(c.px(far.X), c.py(far.Y));
  ASSERT_EQ(w().Route.size(), 1u);
  sim::Vec2 near = sim::Shift(base->Pos, -700, 0);  // on leg 0, 700 m from the base
  click(c.px(near.X), c.py(near.Y));
  ASSERT_EQ(w().Route.size(), 2u);
  EXPECT_EQ(w().Route[1].X, base->Pos.X);
  EXPECT_EQ(w().Route[1].Y, base->Pos.Y);
  EXPECT_EQ(g->views.route.routeSel, -1);
}

TEST_F(RouteGestures, BackspaceClearsWithoutSelectionAndLastDeleteStopsThePilot) {
  click(480, 419);
  click(480, 320);
  frame({Key::Backspace});  // nothing selected: the whole route goes
  EXPECT_TRUE(w().Route.empty());

  click(480, 419);
  click(480, 419);  // selects the point
  ASSERT_EQ(g->views.route.routeSel, 0);
  frame({Key::P});
  ASSERT_TRUE(w().RouteOn);
  frame({Key::Backspace});
  EXPECT_TRUE(w().Route.empty());
  EXPECT_FALSE(w().RouteOn);
  EXPECT_EQ(w().RouteLeg, 0);

  click(480, 419);
  click(480, 419);
  frame({Key::Backspace, Key::ShiftLeft});  // Shift clears even with a selection
  EXPECT_TRUE(w().Route.empty());
}

TEST_F(RouteGestures, AResetPlannerLooksAtTheDefaultSpanOnTheBoatUntilFramed) {
  RoutePlanner& route = g->views.route;
  route.routeSel = route.routeGrab = 0;
  route.reset();
  EXPECT_FALSE(route.framing());
  EXPECT_EQ(route.routeSel, -1);
  EXPECT_EQ(route.routeGrab, -1);
  const cam c = route.camera(w());
  EXPECT_EQ(c.x, w().Player->Pos.X);
  EXPECT_DOUBLE_EQ(c.z, kChartW / kDefaultSpan);
  route.frame(w());
  ASSERT_TRUE(route.framing());
  EXPECT_NEAR(route.framing()->span, 30000, 1e-6);
}

TEST_F(RouteGestures, DragOnWaterPansAndArrowsPanByASpanStep) {
  sim::Vec2 before = g->views.route.routeC;
  drag(640, 419, 540, 419);  // the chart follows the mouse west: its centre moves east
  EXPECT_NEAR(sim::EastNorth(before, g->views.route.routeC).X, 100 / g->views.route.camera(w()).z,
              1);
  EXPECT_TRUE(w().Route.empty());
  before = g->views.route.routeC;
  frameHeld({Key::Up});
  EXPECT_NEAR(sim::EastNorth(before, g->views.route.routeC).Y, g->views.route.routeSpan / 160,
              1e-3);
}

// The chart's shoal flags against the leg test itself, leg by leg, once the
// frames have let them settle; how many legs were shoal.
int expectChartFlagsAreTheLegTest(Game& g, std::string_view after) {
  const sim::World& w = *g.world;
  for (int f = 0; f < 200 && !g.views.route.shoals.settled(); ++f) g.Update({});
  EXPECT_TRUE(g.views.route.shoals.settled()) << after;
  int shoal = 0;
  sim::Vec2 from = w.Player->Pos;
  for (int j = 0; j < static_cast<int>(w.Route.size()); ++j) {
    bool want = w.LegShallow(from, w.Route[j]);
    EXPECT_EQ(g.views.route.shoals.shallow(j, from, w.Route[j]), want) << after << ", leg " << j;
    shoal += want ? 1 : 0;
    from = w.Route[j];
  }
  return shoal;
}

// Pins laid, dragged, inserted and deleted on the planner, and a patrol
// loaded with another route: each time the red legs and the readout's shoal
// line come to be the leg test's, however the route was changed.
TEST_F(RouteGestures, ShoalFlagsFollowGesturesAndALoadedPatrol) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("brinewolf-shoals-" + std::to_string(::getpid()));
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  frame({}, -3);  // three wheel steps out: 110 km across, the islands in view
  // The first point of the chart over shoal water, clear of the bases' snap.
  const double snap = snapMetres(g->views.route.camera(w()).z);
  double sx = 0, sy = 0;
  for (double y = 200; y < 740 && sx == 0; y += 20)
    for (double x = 280; x < 1000 && sx == 0; x += 20)
      if (sim::floorAt(w(), ground(x, y)) < 50 &&
          !nearestBase(ground(x, y).X, ground(x, y).Y, 2 * snap).found)
        sx = x, sy = y;
  ASSERT_NE(sx, 0) << "the chart shows shoal water";
  int shoal = 0;
  click(480, 419);
  click(480, 300);
  click(sx, sy);
  shoal += expectChartFlagsAreTheLegTest(*g, "laid");
  drag(480, 300, 700, 200);
  shoal += expectChartFlagsAreTheLegTest(*g, "dragged");
  sim::Vec2 a = w().Route[1], b = w().Route[2];
  const cam c = g->views.route.camera(w());
  sim::Vec2 mid = sim::Approach(a, b, 0.5);
  click(c.px(mid.X), c.py(mid.Y));
  ASSERT_EQ(w().Route.size(), 4u);
  shoal += expectChartFlagsAreTheLegTest(*g, "inserted");
  frame({Key::Backspace});
  ASSERT_EQ(w().Route.size(), 3u);
  shoal += expectChartFlagsAreTheLegTest(*g, "deleted");

  frame({Key::Escape});
  frame({Key::F5});
  const std::vector<sim::Vec2> saved = w().Route;
  w().Route = {w().Route[2]};  // a route the save does not have
  frame({Key::F9});
  ASSERT_EQ(g->feedback.banner, kResumedBanner);
  ASSERT_EQ(w().Route, saved);
  shoal += expectChartFlagsAreTheLegTest(*g, "loaded");
  EXPECT_GT(shoal, 0) << "some leg crosses shoals, so the flags were put to the test";
  std::string line = shoalLegsLine(w(), g->views.route.shoals);
  EXPECT_EQ(line.empty(),
            !(w().LegShallow(w().Player->Pos, saved[0]) || w().LegShallow(saved[0], saved[1]) ||
              w().LegShallow(saved[1], saved[2])));
  ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(config);
}

// The planner keeps its legs in the chart's cached backdrop: after every change
// of what they show, the frame is the one a chart without a cache draws.
TEST_F(RouteGestures, ThePlannersKeptLegsFollowEveryChangeOfTheRoute) {
  const sim::Vec2 at = w().Player->Pos;
  for (int i = 1; i <= 4; ++i)
    w().Route.push_back({at.X + 0.03 * i, at.Y + (i % 2 == 0 ? 0.02 : -0.02)});
  frame();
  platform::Image screen(kScreenW, kScreenH);
  auto picture = [&] {
    g->Draw(screen);
    return screen.readPixels();
  };
  sim::Vec2 elsewhere{at.X + 0.05, at.Y + 0.05};  // swapped with a pin and back
  const struct {
    const char* change;
    std::function<void()> make, undo;
  } changes[] = {
      {"a pin moved", [&] { std::swap(w().Route[2], elsewhere); },
       [&] { std::swap(w().Route[2], elsewhere); }},
      {"a pin selected", [&] { g->views.route.routeSel = 2; },
       [&] { g->views.route.routeSel = -1; }},
      {"the pilot engaged on a later leg", [&] { w().RouteOn = true, w().RouteLeg = 2; },
       [&] { w().RouteOn = false, w().RouteLeg = 0; }},
      {"the last pin taken away", [&] { w().Route.pop_back(); },
       [&] {
         w().Route.push_back({at.X + 0.12, at.Y + 0.02});
       }},
  };
  auto expectAsDrawnAnew = [&] {
    const std::vector<std::uint8_t> kept = picture();
    g->chart.backdrop.reset();
    EXPECT_TRUE(picture() == kept) << "a stale route stayed in the cached backdrop";
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    picture();
    c.make();
    expectAsDrawnAnew();
    c.undo();
    expectAsDrawnAnew();
  }
}

// A full route of ocean legs thousands of kilometres long: the chart inks
// only the dashes that reach it and the pins on it, so the frame's work is
// that of what shows, not of the legs' length.
TEST_F(RouteGestures, AFullOceanRouteInksOnlyWhatReachesTheChart) {
  for (std::size_t i = 0; i < sim::kMaxRoutePins; ++i) {
    double lon = 150 + 50.0 * static_cast<double>(i % 256) / 256;
    w().Route.push_back(sim::Normalize({lon, i % 2 == 0 ? 10.0 : 30.0}));
  }
  platform::Image screen(kScreenW, kScreenH);
  for (int view : {kViewRoute, kViewTactical}) {
    g->viewMode = view;
    frame();
    g->Draw(screen);
    const cam c = g->chart.cam;  // the camera this chart was drawn with
    const screenBox chart{c.vx0, c.vy0, c.vx0 + c.vw, c.vy0 + c.vh};
    int reaching = 0;
    sim::Vec2 from = w().Player->Pos;
    for (sim::Vec2 to : w().Route) {
      double x1 = c.px(from.X), y1 = c.py(from.Y), t0 = 0, t1 = 0;
      reaching += clipToBox(x1, y1, c.px(to.X) - x1, c.py(to.Y) - y1, chart, t0, t1) ? 1 : 0;
      from = to;
    }
    ASSERT_GE(reaching, 1) << "the boat's leg crosses the chart";
    // A dash and its gap every 10 px along at most the chart's diagonal.
    const int perLeg = static_cast<int>(std::hypot(c.vw, c.vh) / 10) + 2;
    EXPECT_LE(g->views.route.ink.dashes, reaching * perLeg) << view;
    EXPECT_GT(g->views.route.ink.dashes, 0) << view;
    EXPECT_TRUE(g->views.route.ink.pins.size() == 0) << "every pin lies far off the chart";
  }
}

// A leg whose middle lies off the chart keeps its label on the chart; a leg
// wholly off it has none.
TEST_F(RouteGestures, ALegWhoseMiddleIsOffTheChartKeepsItsLabelOnIt) {
  const sim::Vec2 boat = w().Player->Pos;
  w().Route = {sim::Shift(boat, 0, -60000), sim::Shift(boat, 0, -100000)};  // south off the chart
  platform::Image screen(kScreenW, kScreenH);
  platform::LayoutLog log;
  screen.recordLayout(&log);
  frame();
  g->Draw(screen);
  screen.recordLayout(nullptr);
  auto labelOf = [&](std::string_view km) -> const platform::TextMark* {
    for (const platform::TextMark& t : log.texts)
      if (t.text.starts_with(std::string(km) + "  180  ")) return &t;
    return nullptr;
  };
  const platform::TextMark* first = labelOf(fmtKM(sim::Dist(boat, w().Route[0])));
  ASSERT_NE(first, nullptr) << "the boat's leg, half of it on the chart, is labelled";
  EXPECT_GE(first->ink.y0, kChartY);
  EXPECT_LE(first->ink.y1, kChartY + kChartH);
  EXPECT_GE(first->ink.x0, kChartX);
  EXPECT_LE(first->ink.x1, kChartX + kChartW);
  EXPECT_EQ(labelOf(fmtKM(sim::Dist(w().Route[0], w().Route[1]))), nullptr);
}

TEST_F(RouteGestures, HundredsOfWaypointsStayUsable) {
  sim::Vec2 p = w().Player->Pos;
  for (int i = 0; i < 600; ++i) w().Route.push_back(sim::Shift(p, -50.0 * i, 30.0 * (i % 7)));
  platform::Image screen(kScreenW, kScreenH);
  g->Draw(screen);
  EXPECT_GE(g->views.route.waypointAt(w(), 400, 419), -1);
  click(900, 700);
  EXPECT_EQ(w().Route.size(), 601u);
}

// A full route refuses the next pin, whether a click on open water, a click on
// a leg (an insert) or the I key would have plotted it, and says why.
TEST_F(RouteGestures, AFullRouteRefusesTheNextPinWithABanner) {
  sim::Vec2 p = w().Player->Pos;
  for (std::size_t i = 0; i < sim::kMaxRoutePins; ++i) {
    w().Route.push_back(sim::Shift(p, -40.0 * static_cast<double>(i), 0));
  }
  const std::vector<sim::Vec2> full = w().Route;
  click(900, 700);
  EXPECT_EQ(g->feedback.banner, kRouteFullBanner);
  EXPECT_EQ(w().Route, full);
  g->feedback.banner.clear();
  w().Contacts[99] = {.ID = 99,
                      .Kind = sim::Kind::Merchant,
                      .Pos = sim::Shift(p, 4000, 3000),
                      .Vel = {-3, 0},
                      .Quality = 1};
  w().SelTarget = 99;
  frame({Key::I});
  EXPECT_EQ(g->feedback.banner, kRouteFullBanner);
  EXPECT_EQ(w().Route, full);
}

}  // namespace
}  // namespace game
