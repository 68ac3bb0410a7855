// The periscope: its optics helpers, the drag and click of the glass through
// a Game frame by frame, and the layers its picture is drawn in.
#include "game/view_periscope.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"

namespace game {
namespace {

constexpr double kPi = sim::kPi;

// wrapPI maps any angle into the half-open range (-π, π]: -π comes back as +π, 3π folds to π, and
// -2.5π, more than a turn to starboard, lands at -0.5π.
TEST(PeriscopeOptics, WrapPIAndTheFieldOfView) {
  struct {
    double a, want;
  } wraps[] = {{kPi, kPi}, {-kPi, kPi}, {3 * kPi, kPi}, {0.5, 0.5}, {-2.5 * kPi, -0.5 * kPi}};
  for (auto [a, want] : wraps) EXPECT_NEAR(wrapPI(a), want, 1e-12) << a;
  // periFOV answers radians, so each field is turned to degrees: 150 at 1x and 25 at 6x, while 20x
  // still gives 12 rather than 150 / 20 = 7.5.
  EXPECT_NEAR(periFOV(1) * 180 / kPi, 150, 1e-9);
  EXPECT_NEAR(periFOV(6) * 180 / kPi, 25, 1e-9);
  EXPECT_NEAR(periFOV(20) * 180 / kPi, 12, 1e-9);
}

TEST(PeriscopeOptics, TheNearestCentreWinsAmongOverlappingBoxes) {
  // Each box is an id, then its x span, then its y span; the boxes for 7 and 8 overlap between x
  // 110 and 140.
  const periHit hits[] = {{7, 100, 140, 100, 140}, {8, 110, 160, 100, 140}, {9, 0, 10, 0, 10}};
  // At x 112 both boxes hold the point; the centre of 7 (x 120) is 8 px off and that of 8 (x 135)
  // is 23 px off, so 7 wins; at x 138 the distances are 18 and 3, so 8 wins.
  EXPECT_EQ(pickPeriHit(hits, 112, 120), 7);
  EXPECT_EQ(pickPeriHit(hits, 138, 120), 8);
  EXPECT_EQ(pickPeriHit(hits, 10, 10), 9);  // edges included
  EXPECT_EQ(pickPeriHit(hits, 300, 300), -1);
}

TEST(PeriscopeOptics, TicksSpanTheFieldWithMajorsEveryTen) {
  // Looking north at 6x: 25 degrees either side of 000.
  std::vector<periBearingTick> ticks;
  // A look of π/2 is north here; every tick must fall between x 250 and 1030, the span centred on
  // x 640.
  periBearingTicks(periFOV(6), kPi / 2, ticks);
  ASSERT_FALSE(ticks.empty());
  for (const periBearingTick& t : ticks) {
    EXPECT_GE(t.sx, 250);
    EXPECT_LE(t.sx, 1030);
    EXPECT_EQ(t.major, t.deg % 10 == 0);
  }
  auto north = std::ranges::find(ticks, 0, &periBearingTick::deg);
  ASSERT_NE(north, ticks.end());
  EXPECT_NEAR(north->sx, 640, 1e-6);
}

class Periscope : public ::testing::Test {
 protected:
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.go = true, .noaudio = true, .seed = 5}, {});
  // V steps through the views, so SetUp presses it one update at a time until the periscope is up,
  // and every test starts looking through it.
  void SetUp() override {
    while (g->viewMode != kViewPeriscope) frame({platform::Key::V});
  }
  sim::World& w() { return *g->world; }
  // A frame as the loop draws one after an update: the displays step, then the screen is drawn.
  void show(platform::Image& screen) {
    g->advanceDisplays();
    g->Draw(screen);
  }
  void frame(std::initializer_list<platform::Key> just = {}, double x = 640, double y = 400,
             bool left = false) {
    platform::InputState in;
    for (platform::Key k : just) in.press(k);
    // The mouse defaults to the screen centre (640, 400), and left sets both the held and the
    // just-pressed flag on the same update.
    in.mouseX = x, in.mouseY = y, in.mouseLeft = left, in.mouseLeftJustPressed = left;
    g->Update(in);
  }
  // Press at x0, move to x1 and let go there.
  void sweep(double x0, double x1, double y = 400) {
    frame({}, x0, y, true);
    frame({}, x1, y, true);
    frame({}, x1, y, false);
  }
};

TEST_F(Periscope, DraggingTheFullWidthAt6xTurnsOneFieldToStarboard) {
  g->views.periscope.periZoom = 6;
  sweep(248, 1032);
  // Dragging to the right turns the look to starboard, so periScan goes negative, here by exactly
  // one 6x field.
  EXPECT_NEAR(g->views.periscope.periScan, -periFOV(6), 1e-9);
  g->views.periscope.periScan = -kPi + 0.1;  // the offset wraps across the stern
  sweep(248, 1032);
  // From -π + 0.1, turning a further 25° (about 0.436 rad) reaches about -π - 0.336, which wraps
  // to about 2.81, inside (0, π].
  EXPECT_GT(g->views.periscope.periScan, 0);
  EXPECT_LE(g->views.periscope.periScan, kPi);
}

TEST_F(Periscope, AClickDesignatesOnlyWhenThePressStaysWithinFivePixels) {
  struct {
    double dx;
    bool designates;
  } cases[] = {{5, true}, {6, false}};
  for (auto [dx, designates] : cases) {
    w().SelTarget = -1;
    // BaseAim starts at 3 so that the check below can see a designation clear it to -1 and a drag
    // leave it alone.
    w().BaseAim = 3;
    frame({}, 640, 400, true);
    frame({}, 640 + dx, 400, true);
    g->views.periscope.periHits = {{42, 600, 700, 350, 450}};  // the last frame's target
    frame({}, 640, 400, false);
    EXPECT_EQ(w().SelTarget, designates ? 42 : -1) << dx;
    EXPECT_EQ(w().BaseAim, designates ? -1 : 3) << dx;
  }
}

TEST_F(Periscope, EnteringTheViewResetsLookZoomAndTargets) {
  g->views.periscope.periScan = 1, g->views.periscope.periZoom = 4,
  g->views.periscope.periHits = {{1, 0, 1, 0, 1}};
  // With i == 0 the first V is always pressed, so the view is left before the loop checks for its
  // return, and kViews presses bound one full cycle.
  for (int i = 0; i < kViews && (i == 0 || g->viewMode != kViewPeriscope); ++i)
    frame({platform::Key::V});
  ASSERT_EQ(g->viewMode, kViewPeriscope);
  EXPECT_EQ(g->views.periscope.periScan, 0);
  EXPECT_EQ(g->views.periscope.periZoom, 1);
  EXPECT_TRUE(g->views.periscope.periHits.empty());
}

// A hostile corvette and a merchant ahead of the boat, held by sonar.
sim::Contact& heldContact(sim::World& w, int id, sim::Kind kind, double aheadM) {
  // operator[] creates the contact, and the cos and sin of own heading put it straight ahead; with
  // heading 0 it lies along +x.
  sim::Contact& c = w.Contacts[id];
  c.ID = id, c.Kind = kind, c.Quality = 1;
  const sim::Entity& own = *w.Player;
  c.Pos = sim::Shift(own.Pos, std::cos(own.Heading) * aheadM, std::sin(own.Heading) * aheadM);
  return c;
}

TEST(PeriscopeGlass, OnlyHostileShipsInTheFieldAreClickTargets) {
  auto w = sim::New(3);
  w->Player->Heading = 0;
  heldContact(*w, 1, sim::Kind::Corvette, 8000);
  heldContact(*w, 2, sim::Kind::Merchant, 4000).Traffic = sim::Traffic::Cargo;
  heldContact(*w, 3, sim::Kind::Corvette, 40000);  // beyond the glass
  std::vector<periVis> vis;
  periVisible(*w, kViewX, kViewW, periFOV(1), 0, vis);
  // The corvette 40 km off is left out, and the merchant at 4 km comes first with the corvette at
  // 8 km second, dead ahead at x 640.
  ASSERT_EQ(vis.size(), 2u);
  EXPECT_EQ(vis[0].ct->ID, 2) << "nearest first";
  EXPECT_NEAR(vis[1].sx, 640, 1e-6);
  std::vector<periHit> hits;
  periHitsFor(vis, periHorizon(0), hits);
  // The cargo merchant is visible but gives no box, so the only click target is the corvette.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].id, 1);
  EXPECT_EQ(periGlassNote(w.get(), 0, periFOV(1)), "");
  EXPECT_EQ(periGlassNote(w.get(), kPi, periFOV(6)), "HELD TRACK IS OFF THIS LOOK");
  w->Contacts.clear();
  EXPECT_EQ(periGlassNote(w.get(), 0, periFOV(1)), "NO HELD TRACK");
  EXPECT_EQ(periGlassNote(nullptr, 0, 1), "NO HELD TRACK");
}

TEST_F(Periscope, DeepTheGlassIsMurkAndNightTintsIt) {
  platform::Image screen(kScreenW, kScreenH);
  w().Player->Depth = 12;
  show(screen);
  platform::Color murk = screen.pixel(640, 200);
  EXPECT_LT(murk.b, 20) << "thin murk over the black glass";
  EXPECT_TRUE(g->views.periscope.periHits.empty());
  w().Player->Depth = 60;
  show(screen);
  platform::Color deep = screen.pixel(640, 120);
  EXPECT_GT(deep.b, murk.b) << "thick murk from 46 m down";
  w().Player->Depth = 5;
  // T counts seconds from 06:00, so 43200 s, twelve hours, reads 18:00.
  w().T = 43200;  // 18:00
  show(screen);
  platform::Color night = screen.pixel(700, 600);
  w().T = 0;  // 06:00
  show(screen);
  platform::Color day = screen.pixel(700, 600);
  EXPECT_GT(night.b - night.r, day.b - day.r + 10) << "dusk tints the glass blue";
}

TEST_F(Periscope, RaisedTheGlassShowsAThermalHorizon) {
  platform::Image screen(kScreenW, kScreenH);
  w().Player->Depth = 5;
  w().T = 0;
  g->views.imager.flirPal = 0;  // white hot: the warm sea lighter than the cool sky
  show(screen);
  auto lum = [&](int x, int y) {
    platform::Color p = screen.pixel(x, y);
    return p.r + p.g + p.b;
  };
  int sky = 0, sea = 0;
  for (int x = 300; x < 1000; x += 50) sky += lum(x, 150), sea += lum(x, 600);
  // x runs from 300 to 950 in steps of 50, fourteen samples, so the sea must beat the sky by more
  // than 60 on average at each one.
  EXPECT_GT(sea, sky + 14 * 60);
  g->views.imager.flirPal = 1;  // black hot turns it over
  show(screen);
  sky = sea = 0;
  for (int x = 300; x < 1000; x += 50) sky += lum(x, 150), sea += lum(x, 600);
  EXPECT_GT(sky, sea + 14 * 60);
}

}  // namespace
}  // namespace game
