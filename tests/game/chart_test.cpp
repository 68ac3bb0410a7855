// The tactical chart: camera and projection, the chart's number formats, the
// CPA readout, mouse designation and a drawn frame across the date line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "game/chart.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/routeview.h"
#include "mission_fixture.h"
#include "sim/bases.h"
#include "sim/fire.h"
#include "sim/terrain.h"

namespace game {
namespace {

using platform::Color;

TEST(ChartFormats, SeaColourGridGraticuleAndScaleBar) {
  EXPECT_EQ(tacticalSea(0), (Color{16, 32, 78, 255}));
  EXPECT_EQ(tacticalSea(800), (Color{6, 12, 38, 255}));
  // Spacing by chart span: the half width is half of it.
  EXPECT_EQ(gridSpacing(3400 / 2.0), 500);
  EXPECT_EQ(gridSpacing(20000 / 2.0), 2000);
  EXPECT_EQ(gridSpacing(80000 / 2.0), 0);  // the graticule takes over
  EXPECT_EQ(graticuleSpacing(40'075'000 / 2.0), 30);
  EXPECT_EQ(graticuleSpacing(160'000 / 2.0), 0.5);
  EXPECT_EQ(scaleBarLength(3400), 1000);
  EXPECT_EQ(scaleBarLabel(1000), "1 KM");
  EXPECT_EQ(scaleBarLength(2500), 500);
  EXPECT_EQ(scaleBarLabel(500), "500 M");
  EXPECT_EQ(fmtDegLon(-157.95), "157.95°W");
  EXPECT_EQ(fmtDegLon(119.3), "119.30°E");
  EXPECT_EQ(fmtDegLat(-12.25), "12.25°S");
  EXPECT_EQ(fmtDegLat(21.3), "21.30°N");
}

TEST(ChartProjection, SeamAndRingsAcrossIt) {
  EXPECT_TRUE(lonJump(0, 179, -179));     // the seam lies opposite a camera at 0
  EXPECT_FALSE(lonJump(180, 179, -179));  // and far from a camera on the date line
  cam c{179.99, 0, 0.01, 0, 1280, 0, 800, 0, 0};
  EXPECT_NEAR(c.px(179.99), 640, 1e-9);
  EXPECT_GT(c.px(-179.99), 640);  // just east of the date line: just right of centre
  EXPECT_LT(c.px(-179.99), 640 + 30);
  // Each ring is drawn once: astride the seam of a camera at 0 it is one
  // outline on whichever side its middle lies.
  cam wide{0, 0, 1e-5, 0, 1280, 0, 800, 0, 0};
  const double globe = 360 * sim::MetresPerDegLon(0) * wide.z;
  const screenBox everywhere{-1e6, -1e6, 1e6, 1e6};
  struct Case {
    const char* what;
    sim::Ring ring;
    double firstX;  // screen x of the ring's first point
  } cases[] = {
      {"astride, middle east of it",
       {{179, 1}, {-177, 1}, {-177, -1}, {179, -1}},
       640 - globe * 181 / 360},
      {"astride, middle west of it",
       {{177, 1}, {-179, 1}, {-179, -1}, {177, -1}},
       640 + globe * 177 / 360},
      {"starting past it", {{-179, 1}, {-175, 1}, {-175, -1}, {-179, -1}}, 640 - globe * 179 / 360},
      {"round the whole globe",
       {{-180, -70}, {-60, -70}, {60, -70}, {180, -70}, {180, -90}, {-180, -90}},
       640 - globe / 2},
  };
  for (const auto& k : cases) {
    polySet out;
    projectRing(k.ring, wide, everywhere, out);
    ASSERT_EQ(out.size(), 1u) << k.what;
    EXPECT_NEAR(out.poly(0)[0], k.firstX, 1e-6) << k.what;
  }
}

TEST(ChartProjection, OutlinesAreWoundOneWayForOneFill) {
  polySet polys;
  polys.xy = {0,  0, 10, 0,  10, 10, 0,  10,  // counter-clockwise in the maths sense
              20, 0, 20, 10, 30, 10, 30, 0};  // the other way round
  polys.ends = {8, 16};
  windOneWay(polys);
  EXPECT_EQ(std::vector<double>(polys.xy.begin(), polys.xy.begin() + 8),
            (std::vector<double>{0, 0, 10, 0, 10, 10, 0, 10}));
  EXPECT_EQ(std::vector<double>(polys.xy.begin() + 8, polys.xy.end()),
            (std::vector<double>{30, 0, 30, 10, 20, 10, 20, 0}));
}

TEST(ChartProjection, PointsOutsideTheBoxCollapseWithoutChangingTheInside) {
  cam c{0, 0, 0.001, 0, 1000, 0, 1000, 0, 0};
  // A ring that wanders far to the left of the box before coming back.
  sim::Ring ring = {{0, 0.1}, {-5, 0.1}, {-6, 0.2}, {-7, 0.1}, {-6, -0.2}, {0, -0.1}, {0, 0.1}};
  polySet out;
  projectRing(ring, c, {0, 0, 1000, 1000}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_LT(out.poly(0).size(), 2 * ring.size());
  EXPECT_EQ(out.poly(0)[0], c.px(0));  // the visible points are kept exactly
}

TEST(ChartLayers, TorpedoesOverShipsOwnBoatOverBothStrikesOverItEnemyTorpedoOnTop) {
  using sim::Kind;
  EXPECT_LT(chartLayer(Kind::Debris), chartLayer(Kind::Merchant));
  EXPECT_LT(chartLayer(Kind::Corvette), chartLayer(Kind::Torpedo));
  EXPECT_LT(chartLayer(Kind::Torpedo), chartLayer(Kind::Player));
  EXPECT_LT(chartLayer(Kind::Player), chartLayer(Kind::ICBM));
  EXPECT_EQ(chartLayer(Kind::Drone), chartLayer(Kind::Overwatch));
  EXPECT_LT(chartLayer(Kind::ICBM), chartLayer(Kind::Inbound));
  EXPECT_EQ(chartLayer(Kind::Inbound), kChartLayers - 1);
}

TEST(ChartSpan, RouteFramingInTheRouteViewElseTheTacticalSpanElseTheDefault) {
  const chartWindow framed{{120, 12}, 9000};
  struct {
    int view;
    std::optional<chartWindow> routeFrame;
    double viewSpan, shown;
  } cases[] = {
      {kViewTactical, framed, 12000, 12000},              // the tactical chart keeps its own span
      {kViewRoute, framed, 12000, 9000},                  // the route view shows the planner's
      {kViewRoute, std::nullopt, 12000, 12000},           // until the planner has framed one
      {kViewTactical, std::nullopt, 1000, kDefaultSpan},  // a span never set
  };
  for (const auto& k : cases) {
    Chart chart;
    chart.viewSpan = k.viewSpan;
    EXPECT_EQ(chart.missionSpan(k.view, k.routeFrame), k.shown) << k.view << " " << k.viewSpan;
  }
}

class TacticalChart : public MissionFixture {
 protected:
  void SetUp() override {
    MissionFixture::SetUp();
    w().Player->Speed = 0;
    setCourse(*w().Player);
  }
  sim::Contact& contactAt(int id, sim::Vec2 pos, double quality = 0.9) {
    sim::Contact& c = w().Contacts[id];
    c.ID = id, c.Kind = sim::Kind::Corvette, c.Pos = pos, c.Quality = quality;
    return c;
  }
  // One frame with a left click at the pixel, after a frame has set the camera.
  void clickAt(double x, double y) {
    g->Draw(screen);
    platform::InputState in;
    in.mouseLeft = in.mouseLeftJustPressed = true;
    in.mouseX = x, in.mouseY = y;
    g->Update(in);
  }
  static constexpr double kCentreX = kChartX + kChartW / 2, kCentreY = kChartY + kChartH / 2;
};

TEST_F(TacticalChart, MissionCameraFollowsTheBoatAndShakesOnlyInMissions) {
  Chart& chart = g->chart;
  chart.viewSpan = 1000;  // never set: counts as the default
  g->views.route.routeSpan = 9000;
  g->views.route.routeC = {120, 12};
  const chartLook tactical{
      .text = g->text, .mission = true, .routeFrame = g->views.route.framing()};
  cam c = chart.camera(w(), tactical);
  EXPECT_EQ(c.x, w().Player->Pos.X);
  EXPECT_DOUBLE_EQ(c.z, kChartW / kDefaultSpan);
  EXPECT_EQ(c.vx0, kChartX);
  EXPECT_EQ(c.vh, kChartH);
  EXPECT_DOUBLE_EQ(chart.camera(w(), {.text = g->text}).z, 1280.0 / 14000);
  chartLook route = tactical;
  route.view = kViewRoute;
  c = chart.camera(w(), route);
  EXPECT_EQ(c.x, 120);
  EXPECT_DOUBLE_EQ(c.z, kChartW / 9000);
  chart.shakeBy(8);
  c = chart.camera(w(), route);
  EXPECT_TRUE(c.shakeX != 0 || c.shakeY != 0);
  EXPECT_LE(std::abs(c.shakeX), 4);
  EXPECT_LE(std::abs(c.shakeY), 4);
  cam title = chart.camera(w(), {.text = g->text});
  EXPECT_EQ(title.shakeX, 0);
  EXPECT_EQ(title.shakeY, 0);
  chart.shakeBy(0);
  EXPECT_EQ(chart.camera(w(), route).shakeX, 0) << "the shake has died away";
}

// A hull lying under a readout over the chart does not show through it: the
// span, the clock and the route planner's help sit on plates.
TEST_F(TacticalChart, ReadoutsSitOnPlatesOverTheHullsUnderThem) {
  g->feedback.banner.clear();
  struct Case {
    const char* what;
    int view;
    std::function<platform::Box()> box;
  } cases[] = {
      {"span", kViewTactical, [&] { return readoutBox(g->text, zoomReadout(*g)); }},
      {"clock", kViewTactical, [&] { return readoutBox(g->text, paceReadouts(*g, w())[1]); }},
      {"route help", kViewRoute, [] { return routeHelpBox(); }},
  };
  for (const Case& k : cases) {
    g->viewMode = k.view;
    g->Draw(screen);
    const platform::Box b = k.box();
    const double x = b.x0 + 1, y = (b.y0 + b.y1) / 2;
    sim::Entity hull;
    hull.Kind = sim::Kind::Corvette, hull.Alive = true, hull.Len = 95;
    hull.Pos = chartCursor(x + 1, y, g->chart.cam);
    contactAt(w().Add(hull).ID, hull.Pos);
    g->Draw(screen);
    EXPECT_LT(screen.pixel(static_cast<int>(x), static_cast<int>(y)).r, 80) << k.what;
    w().Contacts.clear();
  }
}

TEST_F(TacticalChart, CPAReadoutAheadAndPast) {
  sim::Vec2 own = w().Player->Pos;
  sim::Contact& c = contactAt(7, sim::Shift(own, 0, 2000));
  c.Vel = {0, -10};  // straight at the boat from the north
  EXPECT_EQ(cpaText(w(), c), "CPA 0.0 KM  03:20  BRG 000T");
  c.Vel = {0, 10};  // opening
  EXPECT_EQ(cpaText(w(), c), "CPA PAST  2.0 KM");
  EXPECT_NEAR(cpaAimBearing(w(), &contactAt(8, sim::Shift(own, 3000, 0))), 90, 1e-6);
  EXPECT_EQ(cpaAimBearing(w(), nullptr), 0);
}

TEST_F(TacticalChart, DesignateNearTakesOnlyEligibleContactsStrictlyInside) {
  sim::Vec2 own = w().Player->Pos;
  sim::Vec2 p = sim::Shift(own, 300, 0);
  contactAt(3, p);
  double d = sim::Dist(own, p);
  EXPECT_EQ(w().DesignateNear(own.X, own.Y, d), -1);  // on the radius is outside
  EXPECT_EQ(w().DesignateNear(own.X, own.Y, d + 1), 3);
  w().Contacts[3].Friendly = true;
  EXPECT_EQ(w().DesignateNear(own.X, own.Y, d + 1), -1);
  sim::Contact& blind = contactAt(4, p, 0.03);
  blind.BlindQ = 0.5;  // a dead-reckoned track may still be designated
  EXPECT_EQ(w().DesignateNear(own.X, own.Y, d + 1), 4);
  blind.Traffic = sim::Traffic::Fishing;
  EXPECT_EQ(w().DesignateNear(own.X, own.Y, d + 1), -1);
}

TEST_F(TacticalChart, ClickDesignatesTheContactUnderTheCursor) {
  sim::Vec2 own = w().Player->Pos;
  double z = kChartW / kDefaultSpan;
  // A corvette 100 px right of the boat, held firmly (sonar keeps its track).
  sim::Entity e;
  e.Kind = sim::Kind::Corvette;
  e.Pos = sim::Shift(own, 100 / z, 0);
  e.Len = 95;
  e.Noise = 1300;
  int id = w().Add(e).ID;
  contactAt(id, e.Pos);
  w().BaseAim = 2;
  clickAt(kCentreX + 90, kCentreY);
  EXPECT_EQ(w().SelTarget, id);
  EXPECT_EQ(w().BaseAim, -1);
  clickAt(kCentreX - 200, kCentreY);  // open water keeps the designation
  EXPECT_EQ(w().SelTarget, id);
  clickAt(kChartX - 5, kCentreY);  // outside the chart: nothing happens
  EXPECT_EQ(w().SelTarget, id);
}

TEST_F(TacticalChart, TacticalNukeClickPicksABaseWithinAtLeast800m) {
  const sim::Base& coron = sim::BaseTable()[sim::baseIndex("CORON")];
  w().Player->Pos = sim::Shift(coron.Pos, -700, 0);
  g->chart.viewSpan = kChartW / (22.0 / 300);  // 22 px is 300 m
  w().SelWeapon = 4;
  w().SelTarget = 5;
  clickAt(kCentreX, kCentreY);
  EXPECT_EQ(w().BaseAim, sim::baseIndex("CORON"));
  EXPECT_EQ(w().SelTarget, -1);
}

TEST_F(TacticalChart, BallisticClickAimsAtABaseOrAtTheOpenPoint) {
  const sim::Base& coron = sim::BaseTable()[sim::baseIndex("CORON")];
  w().SelWeapon = 5;
  w().SelTarget = 5;
  aimSLBM(w(), coron.Pos.X + 0.001, coron.Pos.Y, 50);
  EXPECT_TRUE(w().ICBMAimSet);
  EXPECT_EQ(w().ICBMAim, coron.Pos);
  EXPECT_EQ(w().ICBMAimName, "CORON");
  EXPECT_EQ(w().SelTarget, -1);
  ASSERT_FALSE(w().events.empty());
  EXPECT_EQ(w().events.back().Msg, "SLBM AIM — CORON");

  w().SelTarget = 5;
  aimSLBM(w(), 130, 5, 50);
  EXPECT_EQ(w().ICBMAim, (sim::Vec2{130, 5}));
  EXPECT_EQ(w().ICBMAimName, "");
  EXPECT_EQ(w().SelTarget, 5);
  EXPECT_EQ(w().events.back().Msg, "SLBM AIM — AREA");
  EXPECT_EQ(w().events.back().Type, sim::EventType::Tasking);
}

// A camera on the date line draws the land just across it, and no outline
// of either side smears across the chart.
TEST_F(TacticalChart, DateLineCameraShowsLandAcrossItWithoutStreaks) {
  const sim::Terrain* t = sim::RealTerrain();
  double lat = -16.8;
  while (lat < -16.2 && !sim::IsLand(t, -179.99, lat)) lat += 0.002;
  ASSERT_TRUE(sim::IsLand(t, -179.99, lat)) << "no land found east of the date line";
  w().Player->Pos = {179.99, lat};
  g->chart.viewSpan = 5000;  // the land across the line inside the chart, clear of the HUD panels
  w().SelWeapon = sim::kSlotKrait;  // a weapon without a launch arc to cross the row
  g->Draw(screen);
  constexpr Color kLand{86, 82, 56, 255};
  int y = static_cast<int>(g->chart.cam.py(lat));
  int landX = static_cast<int>(g->chart.cam.px(-179.99));
  EXPECT_GT(landX, kCentreX);
  EXPECT_EQ(screen.pixel(landX, y), kLand);
  // West of the boat the row is open water (blue, grid lines included) all
  // the way to the chart's edge.
  ASSERT_FALSE(sim::IsLand(t, 179.95, lat));
  for (int x = static_cast<int>(kChartX) + 8; x < kCentreX - 40; ++x) {
    Color px = screen.pixel(x, y);
    ASSERT_GT(px.b, px.r + 30) << "streak at x " << x;
  }
}

// Land the data cuts in two at the date line (Chukotka) fills as one piece:
// no darker seam where the halves meet, at any sub-pixel offset.
TEST_F(TacticalChart, LandCutAtTheDateLineShowsNoSeam) {
  const sim::Terrain* t = sim::RealTerrain();
  double lat = 65.5;
  while (lat < 67.5 && !(sim::IsLand(t, 179.9, lat) && sim::IsLand(t, -179.9, lat))) lat += 0.01;
  ASSERT_LT(lat, 67.5) << "no land on both sides of the date line";
  g->chart.viewSpan = 40000;
  constexpr Color kLand{86, 82, 56, 255};
  for (double offset : {0.0, 0.003, 0.0071}) {
    w().Player->Pos = {180 - offset, lat + 0.06};  // the boat's own symbol clear of the row
    g->Draw(screen);
    int y = static_cast<int>(g->chart.cam.py(lat));
    int seamX = static_cast<int>(g->chart.cam.px(180));
    for (int x = seamX - 2; x <= seamX + 2; ++x)
      EXPECT_EQ(screen.pixel(x, y), kLand) << "offset " << offset << " x " << x - seamX;
  }
}

}  // namespace
}  // namespace game
