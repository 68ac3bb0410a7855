// The instrument views drawn headless with contacts staged in the world: each
// view shows its subject where it promises, the displays scroll only while
// the world runs, the receiver hears what lies inside its horizon, and
// drawing changes nothing in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/capture_rigs.h"
#include "game/format.h"
#include "game/game.h"
#include "game/view.h"
#include "game/views.h"
#include "mission_fixture.h"
#include "sim/fire.h"
#include "sim/wcamera.h"
#include "sim/world.h"

namespace game {
namespace {

using platform::Color;
using sim::Kind;

class Views : public MissionFixture {
 protected:
  void SetUp() override {
    MissionFixture::SetUp();
    g->feedback.banner.clear();
    own().Heading = sim::kPi / 2;  // north: relative bearings read as compass ones
    own().Speed = 0;
    sim::setCourse(own());
  }
  sim::Entity& own() { return *w().Player; }
  sim::Vec2 ownRelative(double relDeg, double range) {
    double b = relDeg * sim::kPi / 180;
    return sim::Shift(own().Pos, range * std::sin(b), range * std::cos(b));
  }
  // A ship at a relative bearing and range, held by own sonar.
  sim::Contact& stage(Kind kind, double relDeg, double range, double quality = 0.9,
                      double speed = 0) {
    sim::Entity e;
    e.Kind = kind;
    e.Alive = true;
    e.Pos = ownRelative(relDeg, range);
    e.Heading = sim::kPi / 2;
    e.Speed = speed;
    sim::setCourse(e);
    const sim::Entity& added = w().Add(e);
    sim::Contact& c = w().Contacts[added.ID];
    c.ID = added.ID, c.Kind = kind, c.Pos = e.Pos, c.Vel = e.Vel, c.Range = range;
    c.Quality = quality;
    return c;
  }
  // Frames of one view as the game shows them, the world held still: its
  // display steps, then it is painted.
  void drawFrames(int n, int view) {
    g->viewMode = view;
    for (int i = 0; i < n; ++i) {
      g->advanceDisplays();
      g->drawInstrument(screen, w());
    }
  }
  Color px(double x, double y) const {
    return screen.pixel(static_cast<int>(x), static_cast<int>(y));
  }
};

TEST_F(Views, SonarPaintsAContactsBandUnderItsMarker) {
  stage(Kind::Merchant, 45, 1000);
  drawFrames(60, kViewSonar);
  const double x = sonarX(sonarColumn(45));            // 729.5
  EXPECT_GT(px(x, 250).g, 200);                        // the band, near white
  EXPECT_LT(px(500, 250).g, 130);                      // the noise floor, dark blue
  EXPECT_EQ(px(x, 110), (Color{170, 180, 192, 255}));  // the marker triangle
  // Rows older than the contact still show the first draw's still noise.
  EXPECT_LT(px(x, 700).g, 130);
}

TEST_F(Views, SonarStandsStillWhilePausedAndAfterThePatrolEnds) {
  drawFrames(2, kViewSonar);
  const std::vector<std::uint8_t> before = g->views.sonar.sonarWF->buf;
  g->paused = true;
  drawFrames(5, kViewSonar);
  EXPECT_EQ(g->views.sonar.sonarWF->buf, before);
  g->paused = false;
  w().Phase = sim::Phase::Defeat;
  drawFrames(5, kViewSonar);
  EXPECT_EQ(g->views.sonar.sonarWF->buf, before);
  w().Phase = sim::Phase::Running;
  drawFrames(1, kViewSonar);
  EXPECT_NE(g->views.sonar.sonarWF->buf, before);
  g->views.sonar.reset();
  EXPECT_TRUE(
      std::ranges::all_of(g->views.sonar.sonarWF->buf, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(Views, AResetBlanksItsOwnWaterfallAndNoOther) {
  struct waterfallView {
    int view;
    std::function<const waterfall&()> picture;
    std::function<void()> reset;
  };
  const std::vector<waterfallView> views{
      {kViewSonar, [&]() -> const waterfall& { return *g->views.sonar.sonarWF; },
       [&] { g->views.sonar.reset(); }},
      {kViewRF, [&]() -> const waterfall& { return *g->views.rf.rfWF; },
       [&] { g->views.rf.reset(); }},
      {kViewLOFAR, [&]() -> const waterfall& { return *g->views.lofar.lofarWF; },
       [&] { g->views.lofar.reset(); }},
  };
  auto blank = [](const waterfall& wf) {
    return std::ranges::all_of(wf.buf, [](std::uint8_t b) { return b == 0; });
  };
  for (const waterfallView& reset : views) {
    for (const waterfallView& v : views) drawFrames(1, v.view);
    reset.reset();
    for (const waterfallView& v : views)
      EXPECT_EQ(blank(v.picture()), &v == &reset)
          << viewName(reset.view) << " reset, " << viewName(v.view) << " seen";
  }
}

TEST_F(Views, ANewPatrolStartsEveryDisplayAfresh) {
  for (int view : {kViewSonar, kViewRF, kViewLOFAR, kViewBottom}) drawFrames(30, view);
  ASSERT_FALSE(g->views.bottom.botTrack.empty());
  g->newMission(7);
  auto blank = [](const waterfall& wf) {
    return std::ranges::all_of(wf.buf, [](std::uint8_t b) { return b == 0; });
  };
  EXPECT_TRUE(blank(*g->views.sonar.sonarWF));
  EXPECT_TRUE(blank(*g->views.rf.rfWF));
  EXPECT_TRUE(blank(*g->views.lofar.lofarWF)) << "no lines heard on the last patrol";
  EXPECT_TRUE(g->views.bottom.botTrack.empty()) << "no soundings of the last patrol";
  EXPECT_EQ(g->views.bottom.botAltSm, 0);
}

TEST(ViewTable, NamesEveryViewAndShowsTheChartOnlyInTacticalAndRoute) {
  const std::vector<std::string_view> names{"TACTICAL", "SONAR",     "3D SONAR",    "RF / SIGINT",
                                            "ROUTE",    "PERISCOPE", "BOTTOM SCAN", "C-SCOPE",
                                            "A-SCOPE",  "LOFAR",     "WEAPON CAM"};
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kViews));
  for (int v = 0; v < kViews; ++v) {
    EXPECT_EQ(viewName(v), names[v]);
    const ViewEntry& e = viewEntry(v);
    EXPECT_EQ(e.showsChart, v == kViewTactical || v == kViewRoute) << names[v];
    EXPECT_EQ(e.draw == nullptr, e.showsChart) << names[v] << ": a view draws the chart or itself";
  }
  for (int unknown : {-1, kViews, 99}) EXPECT_EQ(&viewEntry(unknown), &viewEntry(kViewTactical));
}

TEST_F(Views, AnOwnPingFlashesTheSonarAndBurstsOnTheAScope) {
  w().SetClock(10);
  auto topRowGreen = [&] {
    drawFrames(1, kViewSonar);
    long sum = 0;
    for (int i = 0; i < 256; ++i) sum += g->views.sonar.sonarWF->buf[4 * i + 1];
    return sum / 256;
  };
  const long quiet = topRowGreen();  // no ping heard yet this mission
  g->feedback.sonarPing = w().T - 0.2;
  EXPECT_GT(topRowGreen(), quiet + 40);
  g->feedback.sonarPing = w().T - 1.2;  // the flash has faded
  EXPECT_LT(topRowGreen(), quiet + 15);

  stage(Kind::Corvette, 0, 1500, 0.5);
  auto echoTop = [&](double x) {
    drawFrames(1, kViewAScope);
    for (int y = 121; y < 426; ++y)
      if (px(x, y).g > 150) return y;
    return 426;
  };
  g->feedback.sonarPing = 0;
  const int plain = echoTop(650);
  EXPECT_GT(echoTop(300), 380);  // no reverberation close in
  g->feedback.sonarPing = w().T - 0.1;
  EXPECT_LT(echoTop(650), plain - 40);  // half as strong again
  EXPECT_LT(echoTop(300), 280);         // the reverberation close in
  g->feedback.sonarPing = w().T - 0.95;
  EXPECT_EQ(echoTop(650), plain);
}

TEST_F(Views, LofarShowsAMerchantsTonalAtItsFrequency) {
  stage(Kind::Merchant, 30, 1000, 0.9, 10 / sim::kKnotsPerMPS);  // tonal 55 Hz
  drawFrames(60, kViewLOFAR);
  auto y = [](double hz) { return 114 + lofarRow(hz) / 159 * 626; };
  EXPECT_GT(px(950, y(55)).g, 200);
  EXPECT_GT(px(950, y(110)).g, 100);  // the second harmonic, fainter
  EXPECT_LT(px(950, y(300)).g, 80);
  EXPECT_LT(px(500, y(55)).g, 80);                          // before the contact was held
  EXPECT_EQ(px(1008, y(55)), (Color{190, 200, 215, 255}));  // marker at the right edge
}

TEST_F(Views, CScopePaintsABlipWhenTheSweepPassesIt) {
  stage(Kind::Corvette, 90, 1400);
  const double x = 640 + 1400.0 / 3200 * 309, y = 433;
  drawFrames(60, kViewCScope);  // the sweep is at 72 degrees
  EXPECT_LT(px(x, y).r, 60);
  drawFrames(16, kViewCScope);  // past 90
  EXPECT_GT(px(x, y).r, 180);
  EXPECT_LT(px(x, y).g, 150);
  drawFrames(120, kViewCScope);  // two seconds of phosphor wash
  EXPECT_LT(px(x, y).r, 60);
}

TEST_F(Views, AScopeEchoRisesAtTheContactsRange) {
  stage(Kind::Corvette, 0, 1500);
  drawFrames(1, kViewAScope);
  auto peak = [&](double x) {
    int top = 426;
    for (int y = 426; y > 120; --y)
      if (px(x, y).g > 150) top = y;
    return top;
  };
  EXPECT_LT(peak(650), 280);  // about 0.6 of full height over the line at 426
  EXPECT_GT(peak(450), 380);  // only noise at 800 m
}

TEST_F(Views, RFSpectrumPaintsAnEmitterAtItsBand) {
  stage(Kind::Corvette, 20, 1000);
  sim::Entity& radar = *w().Ent(w().Contacts.begin()->first);
  radar.RFSig = 1;
  radar.RFClass = 2;  // surface search, 9.4 GHz
  w().RFActive = true;
  drawFrames(60, kViewRF);
  const double ghz = 9.4 + 0.1 * (radar.ID % 7 - 3);
  const double x = 264 + ghz / 16.8 * 752;
  Color band = px(x, 300);
  EXPECT_GT(band.r, 110);
  EXPECT_GT(band.g, 100);
  EXPECT_LT(px(600, 300).r, 40);
  EXPECT_EQ(rfQuietNote(&w()), "");
}

TEST_F(Views, Sonar3DMarksAContactOnTheSurfacePlane) {
  stage(Kind::Merchant, std::atan2(400, 1000) * 180 / sim::kPi, std::hypot(400, 1000));
  drawFrames(1, kViewSonar3D);
  const double k = 620.0 / 1300;
  Color mark = px(640 + 400 * k, 433.2 - own().Depth * k);
  EXPECT_EQ(mark, (Color{170, 180, 192, 255}));
}

// The texts of one drawn frame of a view, as the layout log records them.
std::vector<std::string> textsOfFrame(Game& g, platform::Image& screen, int view) {
  g.viewMode = view;
  platform::LayoutLog log;
  screen.recordLayout(&log);
  g.drawInstrument(screen, *g.world);
  screen.recordLayout(nullptr);
  std::vector<std::string> texts;
  for (const platform::TextMark& t : log.texts) texts.push_back(t.text);
  return texts;
}

// A contact dead ahead keeps its label on the 3D sonar wherever it lies
// against the range marks, and a track good enough to fire on shows its range
// under the label.
TEST_F(Views, Sonar3DLabelsContactsAheadWithTheirRange) {
  struct Case {
    double range, quality;
    bool showsRange;
  } cases[] = {
      {519, 0.88, true},    // the staged fight's merchant
      {1893, 0.25, false},  // a forming track just short of the 2000 m mark
      {1000, 0.6, true},    // on a range mark
      {2500, 0.5, true},
  };
  for (const Case& k : cases) {
    w().Contacts.clear();
    stage(Kind::Merchant, 0, k.range, k.quality);
    std::vector<std::string> texts = textsOfFrame(*g, screen, kViewSonar3D);
    auto has = [&](const std::string& s) { return std::ranges::count(texts, s) > 0; };
    EXPECT_TRUE(has("MERCHANT")) << k.range;
    EXPECT_EQ(has(format("%.0fm", k.range)), k.showsRange) << k.range;
  }
}

// Every readout of the boat's depth reads the same whole metres, rounded up:
// just below periscope depth the periscope's "deep" and the depth it asks
// for never name the same number.
TEST_F(Views, EveryDepthReadoutRoundsAlike) {
  struct Case {
    int view;
    const char* readout;  // as the depth's text reads with the depth in it
  } cases[] = {
      {kViewSonar, "DEPTH %dm   BRG REL TO BOW   ARRAY PASSIVE"},
      {kViewSonar3D, "DEPTH %dm"},
      {kViewPeriscope, "DEEP %dm · RAISE TO ≤11m FOR FLIR"},
      {kViewTactical, "%4d M  CRUSH 520"},
  };
  for (double depth : {11.4, 11.6, 60.0}) {
    own().Depth = depth;
    own().VDepth = 0;
    const int shown = static_cast<int>(std::ceil(depth));
    for (const Case& k : cases) {
      g->viewMode = k.view;
      platform::LayoutLog log;
      screen.recordLayout(&log);
      g->Draw(screen);
      screen.recordLayout(nullptr);
      const std::string want = format(k.readout, shown);
      EXPECT_TRUE(std::ranges::any_of(
          log.texts,
          [&](const platform::TextMark& t) { return t.text.find(want) != std::string::npos; }))
          << depth << ": " << want;
    }
  }
}

TEST_F(Views, ReceiverHearsOnlyInsideItsHorizon) {
  sim::Contact& near = stage(Kind::Corvette, 0, 2599);
  sim::Entity& radar = *w().Ent(near.ID);
  radar.RFSig = 1;
  w().RFActive = true;
  std::vector<const sim::Entity*> heard;
  rfEmittersInRange(w(), heard);
  ASSERT_EQ(heard.size(), 1u);
  radar.Pos = ownRelative(0, 2601);
  rfEmittersInRange(w(), heard);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(rfQuietNote(&w()), "RADAR BEYOND THE HORIZON");
  radar.Pos = ownRelative(0, 2000);
  radar.RFSig = 0;
  EXPECT_EQ(rfQuietNote(&w()), "CORVETTE NOT RADIATING");
  radar.Alive = false;
  EXPECT_EQ(rfQuietNote(&w()), "NO RADAR INSIDE THE HORIZON");
  w().RFActive = false;
  rfEmittersInRange(w(), heard);
  EXPECT_TRUE(heard.empty());
  w().MastDeployed = w().MastRetract = true;
  EXPECT_EQ(rfQuietNote(&w()), "MAST REELING — RECEIVER ALREADY DARK");
  w().MastDeployed = false;
  w().ArrayDeployed = true;
  w().ArrayPayout = 0.5;
  EXPECT_EQ(rfQuietNote(&w()), "ARRAY PAYING OUT — RECEIVER DARK UNTIL STREAMED");
  w().ArrayStowing = true;
  EXPECT_EQ(rfQuietNote(&w()), "ARRAY REELING — RECEIVER ALREADY DARK");
  EXPECT_EQ(rfQuietNote(nullptr),
            "DEEP AND QUIET — RAISE THE MAST, STREAM THE ARRAY, OR BEGIN SURFACING");
}

TEST_F(Views, SounderRecordsWhileRunningAndKeeps250Samples) {
  drawFrames(1, kViewBottom);
  EXPECT_EQ(g->views.bottom.botTrack.size(), 3u);  // still "SOUNDING…"
  EXPECT_DOUBLE_EQ(g->views.bottom.botTrack[0], own().Depth);
  EXPECT_DOUBLE_EQ(g->views.bottom.botTrack[2],
                   g->views.bottom.botTrack[1] - g->views.bottom.botTrack[0]);
  g->help = true;
  drawFrames(3, kViewBottom);
  EXPECT_EQ(g->views.bottom.botTrack.size(), 3u);
  g->help = false;
  drawFrames(300, kViewBottom);
  EXPECT_EQ(g->views.bottom.botTrack.size(), 750u);
  EXPECT_GT(g->views.bottom.botRelief->width(), 0);
}

TEST_F(Views, TrackThinsOutAndTheLaneStubLeavesTheStagingBase) {
  // Ten points 2 km apart eastward; points 2 and 6 bulge 1.5 km north.
  const sim::Vec2 start{119.0, 12.0};
  for (int i = 0; i < 10; ++i)
    w().Track.push_back(sim::Shift(start, 2000 * i, i % 4 == 2 ? 1500 : 0));
  w().LegIndex = 0;  // staging base at 119.18 E, its lane point 8.7 km east
  const double span = 100'000, z = kChartW / span;
  const cam c{119.1, 12.0, z, kChartX, kChartW, kChartY, kChartH, 0, 0};
  screen.fill({0, 0, 0, 255});
  LabelBoard labels(c.viewBox());
  drawTrack(screen, w(), c, g->text, labels);
  auto painted = [&](sim::Vec2 p) {
    return screen.pixel(static_cast<int>(c.px(p.X)), static_cast<int>(c.py(p.Y))).b > 0;
  };
  EXPECT_TRUE(painted(sim::Shift(start, 4000, 0)));      // on the line 0-4
  EXPECT_FALSE(painted(sim::Shift(start, 4000, 1500)));  // point 2 is skipped
  EXPECT_TRUE(painted(sim::Shift(start, 17000, 0)));     // the last line 8-9
  const sim::Vec2 staging{119.18, 12.2}, lane{119.26, 12.2};
  auto red = [&](sim::Vec2 p) {
    return screen.pixel(static_cast<int>(c.px(p.X)), static_cast<int>(c.py(p.Y))).r > 0;
  };
  EXPECT_TRUE(red(sim::Approach(staging, lane, 0.5)));
  EXPECT_FALSE(red(sim::Shift(lane, 1500, 0)));
}

// Everything that must not change when the views are drawn.
struct worldPrint {
  std::vector<std::tuple<int, double, double, double, double, bool>> ents;
  std::vector<std::tuple<int, double, double>> contacts;
  std::tuple<bool, int, bool> route;
  std::size_t events = 0;
  std::vector<double> draws;
  bool operator==(const worldPrint&) const = default;
};

worldPrint print(sim::World& w) {
  worldPrint p;
  for (const sim::Entity* e : w.Entities)
    p.ents.emplace_back(e->ID, e->Pos.X, e->Pos.Y, e->Depth, e->HP, e->Alive);
  for (const auto& [id, c] : w.Contacts) p.contacts.emplace_back(id, c.Quality, c.Range);
  p.route = {w.RouteOn, w.RouteLeg, w.RouteAllStop};
  p.events = w.events.size();
  for (int i = 0; i < 8; ++i) p.draws.push_back(w.rnd());
  return p;
}

// A staged patrol with a torpedo running for the weapon camera and the route
// pilot steering for two pins ahead.
std::unique_ptr<Game> busyPatrol() {
  auto g = bootGame(CaptureFlags{.noaudio = true}, {});
  g->newMission(7);
  g->mode = modeMission;
  sim::World& w = *g->world;
  stageScene(w);
  rigWeaponShot(*g, w, sim::kSlotMK9);
  const sim::Vec2 at = w.Player->Pos;
  w.Route = {sim::Shift(at, 0, 3000), sim::Shift(at, 2000, 6000)};
  w.RouteOn = true;
  w.RouteLeg = 0;
  g->feedback.drain(w, g->sounds);
  return g;
}

TEST(ViewsDeterminism, DrawingEveryViewFor600FramesChangesNothingInTheWorld) {
  auto drawn = busyPatrol(), twin = busyPatrol();
  ASSERT_EQ(print(*drawn->world), print(*twin->world)) << "the two patrols start alike";
  auto flight = sim::OwnFlight(*drawn->world, drawn->views.weaponCam.flightScratch);
  ASSERT_FALSE(flight.empty());
  ASSERT_TRUE(drawn->views.weaponCam.hook(*drawn->world, flight.back()->ID));
  platform::Image screen(kScreenW, kScreenH);
  const sim::Input order{.Thrust = 0.6, .Rudder = 0.2};
  for (int frame = 0; frame < 600; ++frame) {
    drawn->viewMode = frame % kViews;  // the chart and every instrument in turn
    drawn->advanceDisplays();
    drawn->Draw(screen);
    drawn->world->Step(order);
    twin->world->Step(order);
  }
  EXPECT_EQ(print(*drawn->world), print(*twin->world));
}

}  // namespace
}  // namespace game
