// The HUD's line builders, read as tables of cases, and the panels drawn
// headless: each at its coordinates in its colours, the selected weapon row
// highlighted, the quota after a sinking, long texts kept to their panel, and
// the scope's blips lit by the sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/fire_guard.h"
#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "hud_fixture.h"
#include "sim/fire.h"
#include "sim/world.h"

namespace game {
namespace {

using platform::Color;

TEST(HudText, KilometresAndTimesToGo) {
  struct Case {
    double metres;
    const char* want;
  };
  for (auto [m, want] : std::vector<Case>{
           {0, "0.0 KM"}, {9940, "9.9 KM"}, {9950, "9.9 KM"}, {10000, "10 KM"}, {123456, "123 KM"}})
    EXPECT_EQ(fmtKM(m), want) << m;
  // Minutes to go round to the nearest.
  EXPECT_EQ(fmtLegETA(59 * 60 + 29), "59m");
  EXPECT_EQ(fmtLegETA(59 * 60 + 59), "1h 00m");
  EXPECT_EQ(fmtLegETA(3600), "1h 00m");
  EXPECT_EQ(fmtLegETA(3 * 3600 + 7 * 60 + 20), "3h 07m");
}

TEST(HudText, CutsCountCharactersNotBytes) {
  EXPECT_EQ(cutRunes("short", 37, 36), "short");
  std::string dashes(40, 'x');
  dashes.replace(0, 1, "—");  // three bytes, one character
  caption cut = cutRunes(dashes, 37, 36);
  EXPECT_EQ(cut, "—" + std::string(35, 'x') + "…");
  EXPECT_EQ(firstRunes("—abc", 2), "—a");
  EXPECT_EQ(firstRunes("ab", 5), "ab");
}

// An event-log line wraps at its spaces onto as many rows as it needs,
// later rows under the message; a repeat count stays with the message.
TEST(HudText, LogLinesWrapAtSpaces) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* msg;
    Rows rows;
  } cases[] = {
      {"HULL CRUSH ×7", {"04:10 HULL CRUSH ×7"}},
      {"CONVOY 4 MERCHANTS 2 ESCORTS — PALAWAN STAGING",
       {"04:10 CONVOY 4 MERCHANTS 2 ESCORTS —", "      PALAWAN STAGING"}},
      {"QUOTA MET — TRANSIT TENDER WESTPAC", {"04:10 QUOTA MET — TRANSIT TENDER", "      WESTPAC"}},
      {"ARRAY REELING — RECEIVER ALREADY DARK ×12",
       {"04:10 ARRAY REELING — RECEIVER ALREADY", "      DARK ×12"}},
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
       {"04:10 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "      WWWWWWWW"}},
  };
  for (const Case& c : cases) EXPECT_EQ(logRows({.t = "04:10", .s = c.msg}), c.rows) << c.msg;
}

TEST(HudText, BearingsAndAngles) {
  sim::Vec2 o{120, 12};
  EXPECT_NEAR(bearingTo(o, sim::Shift(o, 0, 1000)), 0, 1e-9);
  EXPECT_EQ(trueBearingText(68.4), "BRG 068T");
  EXPECT_EQ(relBearingText(sim::kPi / 2), "REL 270") << "a quarter turn to port";
  EXPECT_NEAR(bearingTo(o, sim::Shift(o, 1000, 0)), 90, 1e-9);
  EXPECT_NEAR(bearingTo(o, sim::Shift(o, -1000, 0)), 270, 1e-9);
  EXPECT_NEAR(mod2pi(-0.5), 2 * sim::kPi - 0.5, 1e-12);
  EXPECT_NEAR(normAng(3 * sim::kPi / 2), -sim::kPi / 2, 1e-12);
  EXPECT_NEAR(normAng(sim::kPi), sim::kPi, 1e-12);
}

TEST(HudText, ThrottleNotchesRoundAwayFromZero) {
  struct Case {
    double thrust;
    int notch;
  };
  for (auto [t, n] : std::vector<Case>{
           {0, 0}, {0.5, 3}, {-0.5, -3}, {0.1, 1}, {0.09, 0}, {1, 5}, {1.4, 5}, {-2, -5}})
    EXPECT_EQ(thrustNotch(t), n) << t;
}

TEST(HudText, SolutionWords) {
  struct Case {
    bool ready;
    const char* text;
    const char* word;
  };
  for (auto [ready, text, word] : std::vector<Case>{
           {true, "WEAPONS FREE", "FREE"},
           {false, "RELOAD 3.2s", "RELOAD"},
           {false, "NO AMMO", "AMMO"},
           {false, "NO TARGET", "NOTGT"},
           {false, "OFF BEARING", "BRG"},
           {false, "ALIGN HEADING", "ALIGN"},
           {false, "SURFACE TO 15 M", "DEPTH"},
           {false, "NEED DATALINK", "LINK"},
           {false, "OUT OF RANGE 12.0km", "RANGE"},
           {false, "NO INBOUND", "NOINB"},
           {false, "NO TASKING", "TASK"},
           {false, "OBJECTIVE DESTROYED", "DONE"},
           {false, "NO CONTACT", "SOLN"},
           {false, "CIVILIAN", "CIVIL"},
           {false, "BLUE FORCE", "BLUE"},
           {false, "", "HOLD"},
       })
    EXPECT_EQ(solutionWord(ready, text), word) << text;
}

TEST(HudText, StationLineAndClock) {
  EXPECT_EQ(stationText("PEACE", "WARM", "HOME  2.0km BRG 090"),
            "PEACE · WARM HOME  2.0km BRG 090");
  std::string longDuty(60, 'D');
  caption s = stationText("WAR", "HOT", longDuty);
  EXPECT_EQ(s, "WAR · HOT " + std::string(26, 'D') + "…");
  EXPECT_EQ(patrolClock(0), "D+00 06:00");
  EXPECT_EQ(patrolClock(64800), "D+01 00:00");
  EXPECT_EQ(patrolClock(64800 - 1), "D+00 23:59");
}

// A flat patrol with one hostile merchant designated ahead.
class HudWorld : public ::testing::Test {
 protected:
  std::unique_ptr<sim::World> w = sim::New(3);
  sim::Contact& designate(double range, double quality, double netQ = 0) {
    sim::Contact c;
    c.ID = 9001;
    c.Kind = sim::Kind::Merchant;
    c.Range = range;
    c.Quality = quality;
    c.NetQ = netQ;
    c.LastFix = w->T;
    c.Pos = sim::Shift(w->Player->Pos, 0, range);
    w->SelTarget = c.ID;
    return w->Contacts[c.ID] = c;
  }
};

TEST_F(HudWorld, TrackLineTagsItsSource) {
  struct Case {
    bool net;
    double q, netQ;
    const char* want;
  };
  for (auto [net, q, netQ, want] : std::vector<Case>{
           {false, 0.3, 0, "FORMING"},
           {false, 0.4, 0, "MERCHANT  ORG R=  800m"},
           {true, 0.6, 0.8, "MERCHANT  NET R=  800m"},
           {true, 0.85, 0.8, "MERCHANT  FUSE R=  800m"},
           {true, 0.85, 0.3, "MERCHANT  ORG R=  800m"},
           {false, 0.6, 0.8, "MERCHANT  ORG R=  800m"},
       }) {
    w->Networked = net;
    EXPECT_EQ(targetTrackLine(*w, designate(800, q, netQ)), want) << q << " " << netQ;
  }
}

TEST_F(HudWorld, FightStripTarget) {
  designate(999, 0.9);
  EXPECT_EQ(fightTarget(*w), "999m");
  designate(1000, 0.9);
  EXPECT_EQ(fightTarget(*w), "1.0km");
  w->SelTarget = 4242;  // a designation whose contact is gone reads as none
  EXPECT_EQ(fightTarget(*w), "NO TGT");
  w->SelWeapon = sim::kSlotTacNuke;
  w->BaseAim = 999;  // no such base: the strike slot falls back to the contact
  EXPECT_EQ(aimedBase(*w), nullptr);
  EXPECT_EQ(fightTarget(*w), "NO TGT");
  w->SelWeapon = sim::kSlotSLBM;
  EXPECT_EQ(fightTarget(*w), "NO TASK");
  w->SelWeapon = sim::kSlotInterceptor;
  EXPECT_EQ(fightTarget(*w), "NO INB");
}

// The strip's first line names each thing once: a target that is not there
// is not said twice over.
TEST_F(HudWorld, FightHeadlineSaysNothingTwice) {
  w->SelWeapon = sim::kSlotMK9;
  w->SelTarget = -1;
  EXPECT_EQ(fightHeadline(*w, displayedFireSolution(*w)), "MK-9  NO TGT");
  w->SelWeapon = sim::kSlotInterceptor;
  EXPECT_EQ(fightHeadline(*w, displayedFireSolution(*w)), "INTCP  NO INB");
  w->SelWeapon = sim::kSlotSLBM;
  EXPECT_EQ(fightHeadline(*w, displayedFireSolution(*w)), "SLBM  NO TASK");
  w->SelWeapon = sim::kSlotMK9;
  designate(999, 0.9);
  sim::FireCheck fc = displayedFireSolution(*w);
  EXPECT_EQ(fightHeadline(*w, fc), "MK-9  999m  " + std::string(solutionWord(fc.Ready, fc.Text())));
}

TEST_F(HudWorld, DepthChargesWithinTheWarningRadius) {
  EXPECT_EQ(fightInbound(*w), "CLEAR");
  sim::Entity dc;
  dc.Kind = sim::Kind::DepthCharge;
  dc.Alive = true;
  dc.Fuse = 3.5;
  dc.Pos = sim::Shift(w->Player->Pos, 1300, 0);
  sim::Entity& far = w->Add(dc);
  EXPECT_EQ(fightInbound(*w), "CLEAR");
  far.Pos = sim::Shift(w->Player->Pos, 1100, 0);
  EXPECT_EQ(fightInbound(*w), "DC x1  T-3.5s");
  dc.Fuse = 6;
  dc.Pos = sim::Shift(w->Player->Pos, -200, 0);
  w->Add(dc);
  EXPECT_EQ(fightInbound(*w), "DC x2  T-3.5s");
}

// 1.8 km at 203°, heard; at 1950 m, beyond the boat's hearing, not.
TEST_F(HudWorld, AnInboundTorpedoIsNamedWithItsRangeBearingAndAnswer) {
  const double brg = 203 * sim::kPi / 180;
  sim::Entity t;
  t.Kind = sim::Kind::Inbound;
  t.Pos = sim::Shift(w->Player->Pos, 1800 * std::sin(brg), 1800 * std::cos(brg));
  sim::Entity& torp = w->Add(t);
  EXPECT_EQ(fightInbound(*w), "TORP 1.8km 203°");
  EXPECT_EQ(torpedoThreatText(*w, torp), "!! TORPEDO 1.8 KM 203° — DECOY [E]");
  w->Decoys = 0;
  EXPECT_EQ(torpedoThreatText(*w, torp), "!! TORPEDO 1.8 KM 203° — RACK EMPTY — EVADE");
  torp.Pos = sim::Shift(w->Player->Pos, 1950 * std::sin(brg), 1950 * std::cos(brg));
  EXPECT_EQ(fightInbound(*w), "CLEAR");
}

TEST_F(HudWorld, TowedArrayCaption) {
  struct Case {
    bool deployed, stowing, station;
    double payout;
    const char* text;
    Color col;
  };
  for (auto [deployed, stowing, station, payout, text, col] : std::vector<Case>{
           {true, true, false, 0.5, "REELING IN…", palette::amber},
           {true, false, true, 0.2, "AT STATION · DEEP RF", palette::cyan},
           {true, false, false, 1, "STREAMED — RF UP", palette::cyan},
           {true, false, false, 0.379, "PAYING OUT 37%", palette::amber},
       }) {
    w->ArrayDeployed = deployed, w->ArrayStowing = stowing, w->ArrayStation = station;
    w->ArrayPayout = payout;
    hudLine l = towedCaption(*w, false);
    EXPECT_EQ(l.text, text);
    EXPECT_EQ(l.col, col) << text;
  }
}

// Stowed and too fast to stream: the speed needed, in knots, only once an
// order to stream was refused; the pilot's hint when the pilot sets the speed.
TEST_F(HudWorld, TowedRowTellsTheSpeedNeededOnlyAfterARefusal) {
  w->Player->Speed = 12;
  EXPECT_EQ(towedCaption(*w, false).text, "STOWED");
  hudLine refused = towedCaption(*w, true);
  EXPECT_EQ(refused.text, "NEED ≤12.6 KN (NOW 23.3)");
  EXPECT_EQ(refused.col, palette::amber);
  w->Player->Speed = 6;
  EXPECT_EQ(towedCaption(*w, true).text, "STOWED") << "slow enough: nothing to refuse";
  w->Player->Speed = 12;
  w->Route = {sim::Shift(w->Player->Pos, 8000, 0)};
  w->RouteOn = true;
  ASSERT_TRUE(pilotSteering(*w));
  EXPECT_EQ(towedCaption(*w, true).text, kPilotHint);
  EXPECT_EQ(towedCaption(*w, false).text, "STOWED");
}

// The MK-9 off the bow while the pilot steers: the hold says who has the helm.
TEST_F(HudWorld, FireControlNamesThePilotsHelm) {
  designate(800, 0.9).Bearing = 0.8;
  EXPECT_EQ(displayedFireSolution(*w).Text(), "OFF BEARING");
  w->Route = {sim::Shift(w->Player->Pos, 8000, 0)};
  w->RouteOn = true;
  sim::FireCheck fc = displayedFireSolution(*w);
  EXPECT_FALSE(fc.Ready);
  EXPECT_EQ(fc.Text(), kPilotHint);
  EXPECT_EQ(solutionWord(fc.Ready, fc.Text()), "HOLD");
}

TEST(HudText, InFlightLineCountsEachTypeOrSaysItSearches) {
  EXPECT_EQ(inFlightLine({}), "");
  std::vector<sim::OwnWeaponFlight> groups{{"KRAIT", 2, 51.2, false}, {"MK-9", 1, 0, true}};
  EXPECT_EQ(inFlightLine(groups), "IN FLIGHT: KRAIT ×2 52s  ·  MK-9 ×1 SEARCHING");
}

TEST_F(HudWorld, TaskHintAndPace) {
  EXPECT_EQ(icbmTaskHint(*w), "TASKED: OBJECTIVE KOMPAS");
  w->ICBMAimSet = true;
  w->ICBMAim = sim::Shift(sim::kObjectivePoint, 5000, 0);
  EXPECT_EQ(icbmTaskHint(*w), "TASKED: AREA");
  w->ICBMAimName = "PALAWAN STAGING";
  EXPECT_EQ(icbmTaskHint(*w), "TASKED: PALAWAN STAGING");
  EXPECT_EQ(paceReadout(0, *w), "TIME 1x");
  EXPECT_TRUE(paceReadout(99, *w).starts_with("TIME 1x (256x WHEN CLEAR)"));
}

TEST(HudCampaign, QuotaLineCountsTheLegsSinkings) {
  std::unique_ptr<sim::World> w = sim::NewRealMap(5);
  ASSERT_TRUE(w->CampaignOn);
  struct Case {
    int sunk;
    const char* text;
    Color col;
  };
  for (auto [sunk, text, col] : std::vector<Case>{
           {0, "CALAMIAN 0/10 MERCHANTS  PATROL 0", palette::white},
           {3, "CALAMIAN 3/10 MERCHANTS  PATROL 0", palette::white},
           {10, "CALAMIAN 10/10 MERCHANTS  PATROL 0", palette::green},
       }) {
    w->SunkQuota = sunk;
    hudLine l = campaignQuotaLine(*w);
    EXPECT_EQ(l.text, text);
    EXPECT_EQ(l.col, col) << text;
  }
  EXPECT_FALSE(sweepAhead(*w));
}

// The panels drawn into a real scene.
class HudFrame : public SceneFixture {
 protected:
  void frame() { show(); }
};

TEST_F(HudFrame, PanelsAtTheirPlaces) {
  frame();
  // Both side panels outlined in the panel edge, the strip and the bottom bar filled.
  // The panel edge over the panel fill, blue well above the fill's: the
  // outline falls on the last pixel column of each panel's right side and
  // on the column just left of the systems panel.
  auto edge = [&](int x) {
    int n = 0;
    for (int y = 200; y <= 700; ++y) n += px(x, y).b > 90 && px(x, y).b > px(x, y).r + 50;
    return n;
  };
  EXPECT_GT(edge(243), 400) << "sonar panel's right edge";
  EXPECT_GT(edge(1035), 400) << "systems panel's left edge";
  EXPECT_GT(edge(1279), 400) << "systems panel's right edge";
  EXPECT_LT(edge(238), 20) << "inside the sonar panel";
  EXPECT_GT(near(1048, 34, 1120, 46, palette::cyan), 20) << "SYSTEMS";
  EXPECT_GT(near(12, 90, 100, 102, palette::cyan), 20) << "EVENT LOG";
  EXPECT_EQ(near(1048, 34, 1120, 46, palette::amber), 0);
  EXPECT_GT(near(12, 586, 150, 600, palette::green), 20) << "PING READY";
  EXPECT_GT(near(10, 779, 600, 795, palette::dim, 60), 50) << "key hints";
}

TEST_F(HudFrame, SelectedWeaponRowIsMarked) {
  for (int slot : {0, 2}) {
    w().SelWeapon = slot;
    frame();
    int y = 170 + 26 * slot;
    EXPECT_GT(near(1048, y, 1058, y + 10, palette::white), 3) << "marker of slot " << slot;
    int other = 170 + 26 * (slot == 0 ? 1 : 0);
    EXPECT_EQ(near(1048, other, 1058, other + 10, palette::white), 0) << slot;
  }
  w().Ammo[1] = 0;
  frame();
  EXPECT_GT(near(1064, 196, 1200, 206, palette::grey, 10), 10) << "an empty slot is grey";
}

// The quota line as drawn, pixel for pixel against the expected text drawn
// alone on the panel's own backdrop.
TEST_F(HudFrame, QuotaLineAfterASinking) {
  auto matches = [&](const std::string& text) {
    platform::Image ref(kScreenW, kScreenH);
    Color under = px(1040, 440);  // panel over the chart, clear of any text
    ref.fill({under.r, under.g, under.b, 255});
    g->text.top(ref, text, palette::white, 1048, 428, fittedScale(g->text, text, 1.1, 1276 - 1048));
    int differ = 0;
    for (int y = 428; y < 442; ++y)
      for (int x = 1048; x < 1270; ++x) {
        Color a = px(x, y), b = ref.pixel(x, y);
        differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
      }
    return differ;
  };
  ASSERT_TRUE(w().CampaignOn);
  w().SunkQuota = 3;
  frame();
  EXPECT_EQ(matches(format("CALAMIAN 3/10 MERCHANTS  PATROL %d", w().Sorties)), 0);
  EXPECT_GT(matches(format("CALAMIAN 0/10 MERCHANTS  PATROL %d", w().Sorties)), 10);
}

// The words that replaced the terse ones, at their longest, inside their boxes.
TEST_F(HudFrame, ExplainedTextsFitTheirBoxes) {
  const Text& t = g->text;
  constexpr double kPanelRight = 1278;
  struct Case {
    std::string text;
    double x, scale, right;
  } cases[] = {
      {std::string(kPilotHint), 1098, 1.05, kPanelRight},  // towed row
      {"NEED ≤12.6 KN (NOW 23.3)", 1098, 1.05, kPanelRight},
      {std::string(stationText("TENSE", "WARM", kPilotHint)), 1048, 1.0, kPanelRight},
      {"OAHU 4/4 MERCHANTS  SWEEP AHEAD", 1048, 1.1, kPanelRight},
      {"HOLD - " + std::string(kPilotHint), 640 - 392, 1.7, 1032},
      {"LEG 12 AND 11 MORE CROSS SHOALS OR LAND", 262, 0.95, 540},      // clear of the CPA line
      {std::string(kNeutralInPathWarning), 256, 0.95, 800},             // clear of the crush band
      {"!! TORPEDO 1.8 KM 203° — RACK EMPTY — EVADE", 248, 1.6, 1032},  // centred on the chart
  };
  for (const Case& c : cases) EXPECT_LE(c.x + t.width(c.text, c.scale), c.right) << c.text;
  // A quota line too long for the panel at its scale is drawn smaller to fit.
  std::string quota = "MARIANAS 9/10 MERCHANTS  PATROL 99";
  double scale = fittedScale(t, quota, 1.1, 1276 - 1048);
  EXPECT_LT(scale, 1.1);
  EXPECT_LE(1048 + t.width(quota, scale), kPanelRight);
  EXPECT_EQ(stationText("TENSE", "WARM", kPilotHint), "TENSE · WARM " + std::string(kPilotHint))
      << "not cut";
}

// The enemy torpedo: its row over the chart in red, its symbol red over the
// own boat it runs at, at any zoom, inside rings that pulse.
TEST_F(HudFrame, AnInboundTorpedoStandsOutOnTheChart) {
  sim::Entity t;
  t.Kind = sim::Kind::Inbound;
  t.Heading = sim::kPi;
  t.Pos = sim::Shift(w().Player->Pos, 4, 0);
  const sim::Entity& torp = w().Add(t);
  g->tick = 0;
  std::vector<chartReadout> rows = dcThreatReadouts(*g, w());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, torpedoThreatText(w(), torp));
  EXPECT_EQ(rows[0].col, palette::red);
  EXPECT_EQ(rows[0].y, kChartY + 40);
  const Color threatRed{255, 50, 40, 255};
  auto centre = [&] {
    return px(static_cast<int>(std::lround(g->chart.cam.px(torp.Pos.X))),
              static_cast<int>(std::lround(g->chart.cam.py(torp.Pos.Y))));
  };
  auto ringPixels = [&] {
    const int x = static_cast<int>(g->chart.cam.px(torp.Pos.X));
    const int y = static_cast<int>(g->chart.cam.py(torp.Pos.Y));
    return near(x - 32, y - 32, x + 32, y + 32, threatRed, 90);
  };
  frame();
  EXPECT_EQ(centre(), threatRed) << "drawn over the own boat";
  EXPECT_GT(near(400, 100, 880, 130, palette::red), 100) << "the threat row";
  const int ringsNow = ringPixels();
  g->tick = 20;  // a third of a second on, the rings have grown
  frame();
  EXPECT_NE(ringPixels(), ringsNow);
  g->chart.viewSpan = 60000;  // every other symbol a dot
  frame();
  EXPECT_EQ(centre(), threatRed) << "zoomed out";
}

// The lock warning blinks by its rule; the line under it, steady, names the
// hull whose detection holds the boat.
TEST_F(HudFrame, TheLockWarningSaysWhatHoldsTheBoat) {
  sim::Entity c;
  c.Kind = sim::Kind::Corvette;
  const sim::Entity& corvette = w().Add(c);
  auto detectedLine = [&] { return near(12, 640, 243, 652, palette::red); };
  w().Detect[corvette.ID] = 0.3;
  frame();
  EXPECT_EQ(detectedLine(), 0) << "below the lock";
  w().Detect[corvette.ID] = 0.8;
  EXPECT_EQ(detectedByLine(strongestDetection(w()).first), "DETECTED BY CORVETTE — BREAK CONTACT");
  for (int tick : {10, 30}) {  // the box shown, then blinked off
    g->tick = tick;
    frame();
    EXPECT_GT(detectedLine(), 20) << tick;
  }
  EXPECT_EQ(near(240, 640, 243, 652, palette::red), 0) << "kept to the panel";
  EXPECT_EQ(detectedByLine(nullptr), "DETECTED — BREAK CONTACT");
}

TEST_F(HudFrame, LongLogLinesKeepToTheSonarPanel) {
  for (int i = 0; i < 7; ++i)
    g->feedback.log.push_back({"00:00", std::string(200, 'W'), palette::red});
  frame();
  EXPECT_GT(near(12, 110, 240, 225, palette::red), 100);
  EXPECT_EQ(near(246, 110, 400, 225, palette::red), 0) << "no log text beyond the panel";
}

// The scope at world time 0, its sweep pointing up at the bow, two seconds
// after boot.
class HudScope : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    w().T = 0;
    g->tick = 120;
  }
  void hold(int id, double range, double bearing) {
    sim::Contact c;
    c.ID = id;
    c.Kind = sim::Kind::Merchant;
    c.Range = range;
    c.Bearing = bearing;
    c.Quality = 0.9;
    c.LastFix = w().T;
    c.Pos = sim::Shift(w().Player->Pos, 0, range);
    w().Contacts[id] = c;
  }
  void frame() { show(); }
};

TEST_F(HudScope, FrameLightsTheBlipsUnderTheSweep) {
  struct Case {
    int id;
    double range, bearing;
    bool lit;
  };
  const std::vector<Case> cases{
      {1, 1000, 0, true},
      {2, 1000, -sim::kPi / 2, false},  // abeam, far from the sweep
      {3, 3000, 0.1, true},             // beyond the outer ring, still listed
      {4, 4000, 0, false},              // beyond the listing range
  };
  for (const Case& c : cases) hold(c.id, c.range, c.bearing);
  frame();
  EXPECT_EQ(g->hud.scopeSeen, (std::vector<int>{1, 2, 3, 4}));
  for (const Case& c : cases) EXPECT_EQ(g->hud.blipFlash.contains(c.id), c.lit) << c.id;
  EXPECT_DOUBLE_EQ(g->hud.blipFlash.at(1), 2.0) << "lit at the frame's time";
  w().Contacts.erase(1);
  frame();
  EXPECT_FALSE(g->hud.blipFlash.contains(1)) << "a contact no longer held is forgotten";
  EXPECT_TRUE(g->hud.blipFlash.contains(3));
  g->hud.reset();
  EXPECT_TRUE(g->hud.blipFlash.empty());
}

TEST_F(HudScope, LitBlipDrawsBrighter) {
  hold(2, 1000, -sim::kPi / 2);  // drawn at (163.6, 470), clear of the sweep
  auto brightness = [&] {
    frame();
    Color p = px(164, 470);
    return p.r + p.g + p.b;
  };
  int dim = brightness();
  g->hud.blipFlash[2] = g->tick / 60.0;
  EXPECT_GT(brightness(), dim + 100);
}

// The boat put at shares of its crush depth: the depth readout and the
// fight strip turn amber from 90 % and red from 97 %, where the alarm sounds.
TEST_F(HudFrame, CrushDepthWarnsBeforeItKills) {
  struct Case {
    double share;
    Color col;  // the warning colour, or cyan for none
    bool alarm;
  } cases[] = {{0.80, palette::cyan, false},
               {0.91, palette::amber, false},
               {0.98, palette::red, true},
               {0.80, palette::cyan, false}};
  for (const Case& c : cases) {
    g->feedback.alarm = 0;
    w().Player->Depth = c.share * sim::kCrushDepth;
    g->Update({});  // the alarm answers the step
    frame();
    for (Color warn : {palette::amber, palette::red}) {
      bool want = warn == c.col;
      int readout = near(1098, 82, 1260, 94, warn), strip = near(800, 34, 1030, 60, warn);
      EXPECT_EQ(readout > 20, want) << c.share << " depth readout " << readout;
      EXPECT_EQ(strip > 20, want) << c.share << " fight strip " << strip;
    }
    if (c.col == palette::cyan) {
      EXPECT_GT(near(1098, 82, 1260, 94, palette::cyan), 20) << c.share;
    }
    EXPECT_EQ(g->feedback.alarm > 0, c.alarm) << c.share;
  }
}

// The T key at a speed the array cannot be streamed at: the towed row says
// what speed it needs for a few seconds, then goes back to STOWED.
TEST_F(HudFrame, ARefusedArrayOrderShowsOnTheTowedRow) {
  auto towedAmber = [&] { return near(1098, 506, 1270, 518, palette::amber); };
  w().Player->Speed = 12;
  frame();
  EXPECT_EQ(towedAmber(), 0) << "fast, but nothing asked";
  platform::InputState t;
  t.press(platform::Key::T);
  g->Update(t);
  ASSERT_FALSE(w().ArrayDeployed);
  frame();
  EXPECT_TRUE(g->hud.towRefused(*g));
  EXPECT_TRUE(std::string_view(towedCaption(w(), true).text).starts_with("NEED ≤12.6 KN (NOW 23."));
  EXPECT_GT(towedAmber(), 20);
  for (int i = 0; i < 6 * 60; ++i) g->Update({});
  w().Player->Speed = 12;
  frame();
  EXPECT_FALSE(g->hud.towRefused(*g));
  EXPECT_EQ(towedAmber(), 0);
}

// Own weapons in flight as the tactical chart's summary reads them: one
// steering for a fix ahead, one whose fix went stale long ago.
TEST_F(HudFrame, AWeaponThatLostItsTargetSearches) {
  auto weapon = [&](sim::Kind kind, double fixAge) -> sim::Entity& {
    sim::Entity e;
    e.Kind = kind;
    e.Pos = w().Player->Pos;
    e.Speed = 140;
    e.Fuel = 100;
    e.LastFixAt = w().T - fixAge;
    e.LastKnown = sim::Shift(w().Player->Pos, 0, 6990);  // 49.9 s at 140 m/s
    return w().Add(e);
  };
  w().SetClock(1000);
  weapon(sim::Kind::OTH, 200);
  frame();
  EXPECT_EQ(inFlightLine(g->hud.flightScratch.Groups), "IN FLIGHT: KRAIT ×1 SEARCHING");
  weapon(sim::Kind::OTH, 1);
  frame();
  EXPECT_EQ(inFlightLine(g->hud.flightScratch.Groups), "IN FLIGHT: KRAIT ×2 50s");
}

// A route over shoals: the chart draws the leg red and the route lines say why.
TEST(HudRoute, ShoalLegsAreNamed) {
  std::unique_ptr<sim::World> w = sim::NewRealMap(3);
  sim::Vec2 a{119.656, 11.824};  // a narrow 49 m shoal lies 500 m east of here
  sim::Vec2 b = sim::Shift(a, 1000, 0), mid = sim::Approach(a, b, 0.5);
  w->Player->Pos = a;
  sim::RouteShoals shoals;
  auto line = [&](std::vector<sim::Vec2> route) {
    w->Route = std::move(route);
    while (shoals.refresh(*w) > 0) {
    }
    return shoalLegsLine(*w, shoals);
  };
  EXPECT_EQ(line({b}), "");
  EXPECT_EQ(line({b, mid}), "LEG 2 CROSSES SHOALS OR LAND");
  EXPECT_EQ(line({b, mid, b}), "LEG 2 AND 1 MORE CROSS SHOALS OR LAND");
}

}  // namespace
}  // namespace game
