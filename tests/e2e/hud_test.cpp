// Screenshots of the cockpit taken by the real program, headless: the side
// panels, the fight strip and the key-hint bar at their coordinates in their
// colours during the staged fight, the torpedo warning and the fire key's
// confirmation, the title over the attract chart, the help card and the pause
// overlay.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::Pixel;
using e2e::Shot;

using e2e::count;
using e2e::partGreen;

// Full-strength cyan and amber text, apart from the panel edges' blue.
bool cyanish(Pixel p) {
  return p.g > 150 && p.b > 180 && p.r < 110;
}
bool amberish(Pixel p) {
  return p.r > 180 && p.g > 110 && p.b < 90;
}
bool whiteish(Pixel p) {
  return p.r > 170 && p.g > 180 && p.b > 190;
}

// The bounding box of the pixels that pass the test inside a search window.
struct Box {
  int x0 = 99999, y0 = 99999, x1 = -1, y1 = -1;
};
Box bounds(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) {
  Box b;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (test(s.at(x, y))) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

class HudShots : public e2e::ScratchDir {
 protected:
  Shot take(const std::string& name, std::vector<std::string> args, int tick) {
    fs::path file = dir / name;
    args.insert(args.end(),
                {"-noaudio", "-seed", "5", "-dump", std::to_string(tick) + ":" + file.string()});
    e2e::Outcome r = e2e::runBinary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Kept for the README when asked to.
    if (const char* docs = std::getenv("BRINEWOLF_DOCS"))
      fs::copy_file(file, fs::path(docs) / name, fs::copy_options::overwrite_existing);
    Shot s = e2e::readPNG(file);
    EXPECT_EQ(s.width, 1280);
    return s;
  }
};

TEST_F(HudShots, StagedFightShowsEveryPanel) {
  Shot s = take("hud_stage.png", {"-stage"}, 90);
  ASSERT_EQ(s.width, 1280);
  // The two side panels' outlines: panel edge over the panel fill.
  auto edge = [](Pixel p) { return p.b > 90 && p.b > p.r + 50 && p.g > 70; };
  // The outlines fall on the pixel column or row just before each box's edge
  // on its left and top, and on its last one on the right and bottom.
  EXPECT_GT(count(s, 243, 100, 243, 700, edge), 500) << "sonar panel's right edge";
  EXPECT_GT(count(s, 1035, 100, 1035, 700, edge), 500) << "systems panel's left edge";
  EXPECT_GT(count(s, 300, 29, 1000, 29, edge), 500) << "fight strip's top edge";
  // "SYSTEMS" in cyan at (1048, 34), scale 1.15: about 7 glyphs of 7 px.
  Box sys = bounds(s, 1040, 28, 1130, 52, cyanish);
  EXPECT_NEAR(sys.x0, 1049, 2);
  EXPECT_NEAR(sys.x1, 1096, 4);
  EXPECT_GE(sys.y0, 35);
  EXPECT_LE(sys.y1, 46);
  // The selected weapon row (slot 1) carries the marker; the second does not.
  EXPECT_GT(count(s, 1048, 172, 1056, 180, whiteish), 3);
  EXPECT_EQ(count(s, 1048, 198, 1056, 206, whiteish), 0);
  // The staged merchant is designated: its track line in white, bearing and quality.
  EXPECT_GT(count(s, 1048, 376, 1250, 386, whiteish), 60);
  // Line 1 of the strip is green (weapons free), the caption below the chart too.
  EXPECT_GT(count(s, 256, 34, 380, 44, partGreen), 40);
  EXPECT_GT(count(s, 520, 700, 760, 720, partGreen), 200) << ">> WEAPONS FREE <<";
  // The staged charges are in the water: the amber warning at the chart's top.
  EXPECT_GT(count(s, 520, 104, 760, 118, amberish), 100);
  // The bottom bar and its hints, nothing of the hints past the screen.
  EXPECT_GT(count(s, 10, 781, 1090, 792, [](Pixel p) { return p.b > 120; }), 300);
  // The sonar scope: its disc, and the designated blip's cyan ring.
  EXPECT_EQ(s.at(60, 540), (Pixel{2, 10, 16}));
  EXPECT_GT(count(s, 108, 432, 136, 462, cyanish), 10);
}

// The threat scene: the enemy torpedo's row over the chart and its symbol,
// red, the log line that announced it, and the neutral-in-path warning on the
// strip after the stage's first press of the fire key.
TEST_F(HudShots, TorpedoWarningAndFireConfirmation) {
  Shot s = take("hud_threat.png", {"-stage", "-threat"}, 60);
  ASSERT_EQ(s.width, 1280);
  auto red = [](Pixel p) { return p.r > 200 && p.g < 120 && p.b < 110; };
  EXPECT_GT(count(s, 440, 104, 840, 124, red), 100) << "!! TORPEDO … — DECOY [E]";
  EXPECT_EQ(count(s, 440, 104, 840, 124, amberish), 0) << "no charge warning";
  EXPECT_GT(count(s, 256, 48, 620, 60, red), 60) << "NEUTRAL IN PATH — FIRE AGAIN TO CONFIRM";
  EXPECT_GT(count(s, 256, 34, 380, 44, partGreen), 40) << "the weapon is free: line 1 says so";
  // 1000 m west and 850 m south of the boat at the chart's centre.
  EXPECT_GT(count(s, 385, 590, 435, 640, red), 20) << "the torpedo's symbol";
  EXPECT_GT(count(s, 12, 110, 240, 140, red), 20) << "the log's announcement";
}

TEST_F(HudShots, TitleOverTheAttractChart) {
  Shot s = take("title.png", {"-attract"}, 40);
  ASSERT_EQ(s.width, 1280);
  Box big = bounds(s, 30, 60, 420, 140, cyanish);
  EXPECT_NEAR(big.x0, 44, 6);
  EXPECT_GT(big.x1, 340);
  EXPECT_GT(count(s, 40, 360, 100, 700, partGreen), 300) << "the keys of the help rows";
  EXPECT_EQ(count(s, 1035, 100, 1035, 700, [](Pixel p) { return p.b > 90 && p.b > p.r + 50; }), 0)
      << "no HUD panel on the title";
}

TEST_F(HudShots, HelpCardAndPauseOverlay) {
  Shot help = take("help.png", {"-go", "-helpcard"}, 30);
  ASSERT_EQ(help.width, 1280);
  Box title = bounds(help, 150, 70, 420, 100, cyanish);
  EXPECT_NEAR(title.x0, 165, 3) << "KEYBOARD";
  Box pad = bounds(help, 780, 70, 1100, 100, cyanish);
  EXPECT_NEAR(pad.x0, 805, 3) << "CONTROLLER";
  for (int i : {0, 12, 24}) {
    int y = 116 + 22 * i;
    EXPECT_GT(count(help, 164, y, 192, y + 12, partGreen), 3) << "key of row " << i;
  }
  EXPECT_GT(count(help, 804, 116, 832, 128, partGreen), 3) << "the controller's throttle";
  Shot pause = take("paused.png", {"-go", "-paused"}, 30);
  ASSERT_EQ(pause.width, 1280);
  Box paused = bounds(pause, 400, 290, 880, 370, cyanish);
  EXPECT_NEAR((paused.x0 + paused.x1) / 2, 640, 4) << "PAUSED centred";
  EXPECT_GT(count(pause, 560, 470, 720, 482, [](Pixel p) { return p.r > 180 && p.g < 110; }), 20)
      << "AUDIO MUTED [M] with -noaudio";
}

}  // namespace
