// The shell's screens drawn headless: the title's layout and its blinking
// deploy line, the banner's fade, the help card, the pause overlay and the
// end-of-patrol card of a lost and of a won patrol with its journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "game/screens.h"
#include "hud_fixture.h"

namespace game {
namespace {

using platform::Color;

TEST(TitleLayout, HelpRowsAndTheLinesAroundThem) {
  auto rows = HelpRows();
  ASSERT_EQ(rows.size(), 25U);
  EXPECT_EQ(rows.front().Key, "W / X / S");
  EXPECT_EQ(rows.back().Key, "ENTER / R / Q");
  std::vector<TitleLine> lines = TitleLayout();
  ASSERT_EQ(lines.size(), 8 + 2 * rows.size() + 4);
  EXPECT_EQ(lines[1].S, "v0.4.0");
  EXPECT_EQ(lines[7].S, "Calamian quota 10, then Guam (TENDER WESTPAC),");
  const TitleLine& lastKey = lines[10 + 2 * 24];
  EXPECT_EQ(lastKey.S, "ENTER / R / Q");
  EXPECT_DOUBLE_EQ(lastKey.Y, 360 + 14 * 24);
  EXPECT_DOUBLE_EQ(lastKey.X, kTitlePanelX + 24);
  EXPECT_DOUBLE_EQ(lines[10 + 2 * 24 + 1].X, kTitlePanelX + 234);
  const TitleLine& deploy = lines[10 + 50];
  EXPECT_EQ(deploy.S, ">>> PRESS ENTER TO DEPLOY <<<");
  EXPECT_TRUE(deploy.Centre);
  EXPECT_DOUBLE_EQ(deploy.X, kTitlePanelX + kTitlePanelW / 2);
  EXPECT_EQ(lines.back().S, "RUN SILENT. STRIKE HARD. SURVIVE.");
}

// Every key the game answers is named on the help card.
TEST(TitleLayout, TheHelpCardNamesEveryBoundKey) {
  std::string keys;
  for (const helpRow& r : HelpRows()) keys.append(r.Key).append(" ");
  for (std::string_view k :
       {"W",       "X",   "S", "A",     "D",  "↑",  "↓",  "←",   "→",         "1 – 7",
        "SPACE",   "TAB", "Q", "E",     "F",  "M",  "C",  "T",   "K",         "V",
        "Shift+V", "+",   "-", "wheel", "N",  ",",  ".",  "P",   "BACKSPACE", "[",
        "]",       "I",   "L", "H",     "F5", "F9", "F6", "ESC", "ENTER",     "R"}) {
    EXPECT_NE(keys.find(k), std::string::npos) << k;
  }
}

class Screens : public SceneFixture {
 protected:
  // Also writes the frame to $BRINEWOLF_DOCS/name when that is set, for the README.
  void frame(const char* name = nullptr) {
    show();
    if (const char* docs = std::getenv("BRINEWOLF_DOCS"); docs && name) {
      EXPECT_EQ(dumpPNG(screen, (std::filesystem::path(docs) / name).string()), "");
    }
  }
};

TEST_F(Screens, DeployLineBlinksOnTheTitle) {
  g->mode = modeTitle;
  auto deployShown = [&](int tick) {
    g->tick = tick;
    frame();
    return near(230, 712, 520, 730, palette::cyan) > 30;
  };
  // sin(tick / 60 * 4) > 0 for tick 10; < 0 for tick 60 (4 rad).
  EXPECT_TRUE(deployShown(10));
  EXPECT_FALSE(deployShown(60));
  EXPECT_GT(near(40, 80, 360, 130, palette::cyan), 500) << "the big title";
}

TEST_F(Screens, BannerFadesInTheFifthSecond) {
  // How far the box's corner moved the picture from the frame without a banner.
  auto shade = [&](std::string_view text, double ago) {
    g->feedback.banner = text;
    g->feedback.banAgo = ago;
    frame();
    Color p = px(600, 616);
    return p.r + p.g + p.b;
  };
  int none = shade("", 1);
  EXPECT_EQ(shade("", 1), none) << "an empty banner draws no box";
  int full = shade("CONTACT", 1), half = shade("CONTACT", 4.5);
  EXPECT_NE(full, none);
  EXPECT_LE(std::abs(std::abs(full - none) / 2 - std::abs(half - none)), 4)
      << "half strength at 4.5 s";
  EXPECT_GT(std::abs(half - none), 1);
  EXPECT_EQ(shade("CONTACT", 5.01), none);
}

TEST_F(Screens, HelpCardShowsEveryRow) {
  g->help = true;
  frame("help.png");
  const int keyX = kHelpKeyX, descX = kHelpDescX, padX = kHelpPadX;
  for (int i = 0; i < 25; ++i) {
    int y = kHelpRowY + kHelpRowStep * i;
    EXPECT_GT(near(keyX, y, keyX + 68, y + 12, palette::green), 2) << "key of row " << i;
    EXPECT_GT(near(descX, y + 2, descX + 84, y + 10, palette::white), 3)
        << "description of row " << i;
    const int pad = near(padX, y, padX + 68, y + 12, palette::green);
    if (HelpRows()[i].Pad.empty())
      EXPECT_EQ(pad, 0) << "no controller entry in row " << i;
    else
      EXPECT_GT(pad, 2) << "controller entry of row " << i;
  }
  EXPECT_GT(near(keyX, 746, keyX + 68, 758, palette::amber), 10) << "H / BACK  CLOSE";
}

TEST_F(Screens, PauseOverlayNamesTheMute) {
  g->paused = true;
  g->sounds.muted = false;
  frame();
  EXPECT_GT(near(520, 300, 760, 360, palette::cyan), 500) << "PAUSED";
  EXPECT_EQ(near(560, 470, 720, 482, palette::red), 0);
  g->sounds.muted = true;
  frame("paused.png");
  EXPECT_GT(near(560, 470, 720, 482, palette::red), 20) << "AUDIO MUTED [M]";
}

// The pause card offers the keys that act: a replay has no patrol to save,
// nor one to resume into it.
TEST_F(Screens, PauseCardOffersSaveAndResumeOnlyInAPatrol) {
  const std::string patrolKeys =
      "[ ESC ] RESUME   [ F5 ] SAVE   [ F9 ] LOAD   [ F6 ] SLOTS   [ Q ] QUIT TO TITLE";
  const std::string replayKeys = "[ ESC ] RESUME    [ Q ] QUIT TO TITLE";
  // The width of the white line of keys under the caption, inked: its
  // brackets' side bearings fall short of the advance by a few pixels.
  auto keysWidth = [&] {
    g->paused = true;
    frame();
    int left = kScreenW, right = -1;
    for (int x = 0; x < kScreenW; ++x)
      if (near(x, 430, x, 450, palette::white) > 0) left = std::min(left, x), right = x;
    return right - left + 1;
  };
  EXPECT_NEAR(keysWidth(), g->text.width(patrolKeys, 1.6), 8);
  for (int f = 0; f < 30; ++f) g->Update({});
  g->finishRecording();
  ASSERT_EQ(g->startReplay(g->recorder.rec), "");
  EXPECT_NEAR(keysWidth(), g->text.width(replayKeys, 1.6), 8);
}

// The slot card lists each save by what it holds, a damaged one in red and
// an empty one dimmed; CONTINUE stands on the title only while a save is there.
TEST_F(Screens, SlotCardAndTheTitlesContinueLine) {
  using State = SaveEntry::State;
  g->saves.assign(kSaveSlots + 1, SaveEntry{});
  g->saves[0] = {.name = "SLOT 1",
                 .state = State::Ready,
                 .leg = "CALAMIAN",
                 .clock = 3600,
                 .hull = 120,
                 .score = 900};
  g->saves[1] = {.name = "SLOT 2", .state = State::Unreadable};
  g->saves[2].name = "SLOT 3";
  g->slotsOpen = true;
  g->slotSel = 1;
  frame("slots.png");
  auto row = [&](int i, Color c, int tol = 40) {
    const int y = 294 + 30 * i;
    return near(458, y, 900, y + 12, c, tol);
  };
  EXPECT_GT(row(0, palette::white), 100) << "the save's leg, clock, hull and score";
  EXPECT_GT(row(1, palette::red), 100) << "UNREADABLE";
  EXPECT_GT(row(2, palette::dim, 90), 20) << "EMPTY, dimmed as the card's alpha lays it";
  EXPECT_EQ(row(2, palette::white), 0);
  EXPECT_GT(near(324, 324, 346, 336, palette::amber), 5) << "the chosen row's marker";

  g->slotsOpen = false;
  g->mode = modeTitle;
  EXPECT_EQ(continueLine(*g),
            "[ C ] CONTINUE  ·  SLOT 1  ·  CALAMIAN    D+00 07:00    HULL 120    SCORE 900");
  frame("title-continue.png");
  EXPECT_GT(near(100, 774, 650, 786, palette::green), 200);
  g->saves[0].state = State::Unreadable;
  EXPECT_EQ(continueLine(*g), "");
  frame();
  EXPECT_EQ(near(100, 774, 650, 786, palette::green), 0);
}

TEST_F(Screens, EndCardOfALostAndAWonPatrol) {
  w().Journal.push_back({60, "UNDERWAY — PATROL 1"});
  w().Journal.push_back({120, std::string(100, 'J')});
  w().Phase = sim::Phase::Defeat;
  frame("endcard.png");
  EXPECT_GT(near(540, 190, 740, 214, palette::red), 200) << "BOAT LOST";
  EXPECT_EQ(near(300, 190, 980, 214, palette::green), 0);
  EXPECT_GT(near(308, 366, 900, 378, palette::white), 100) << "the long journal line";
  EXPECT_EQ(near(812, 366, 1000, 378, palette::white), 0)
      << "a journal line is cut to 78 characters, inside the card";
  w().Phase = sim::Phase::Victory;
  frame();
  EXPECT_GT(near(460, 190, 820, 214, palette::green), 200) << "CAMPAIGN COMPLETE";
  EXPECT_EQ(near(300, 190, 980, 214, palette::red), 0);
}

// The tally names what each count counts: the quota's merchants apart from
// every hull sunk; at its longest it stays inside the card.
TEST_F(Screens, EndTallySaysWhatItCounts) {
  w().Score = 4100, w().SunkQuota = 3, w().Sorties = 1, w().Kills = 5;
  w().ShotsFired = 9, w().HitsLanded = 6;
  EXPECT_EQ(endTally(w()),
            "SCORE 4100    QUOTA MERCHANTS 3    PATROLS 1    SUNK 5    SHOTS 9    HITS 6");
  w().Score = -123456, w().SunkQuota = 20, w().Sorties = 99, w().Kills = 999;
  w().ShotsFired = 9999, w().HitsLanded = 9999;
  EXPECT_LE(g->text.width(endTally(w()), 1.05), 720 - 16);
}

TEST_F(Screens, EndCardOfAnEmptyJournal) {
  w().Journal.clear();
  w().Phase = sim::Phase::Defeat;
  frame();
  EXPECT_GT(near(308, 344, 330, 360, palette::dim, 60), 2) << "the dash of an empty journal";
}

}  // namespace
}  // namespace game
