// Screenshots of the instrument views taken by the real program, headless,
// with `-view N`: each shows its caption and the view-switch hint in the
// footer, its bezel, and the subject the capture flags can stage.
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::Pixel;
using e2e::Shot;

using e2e::count;
using e2e::partAmber;
using e2e::partCyan;
using e2e::partDim;
using e2e::partGreen;

class ViewShots : public e2e::ScratchDir {
 protected:
  // A fresh patrol idle for a second, shown in the view after 90 frames.
  Shot view(int n, std::vector<std::string> staging = {}) {
    fs::path file = dir / ("view" + std::to_string(n) + ".png");
    std::vector<std::string> args = {"-noaudio", "-go", "-coast", "1",
                                     "-seed",    "5",   "-view",  std::to_string(n)};
    args.insert(args.end(), staging.begin(), staging.end());
    args.insert(args.end(), {"-dump", "90:" + file.string()});
    e2e::Outcome r = e2e::runBinary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    Shot shot = e2e::readPNG(file);
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 800);
    return shot;
  }
  // The frame every view shares: bezel corners in its colour, a caption at
  // the footer's left and "[V] SWITCH VIEW" at its right.
  static void expectFrame(const Shot& s, const std::function<bool(Pixel)>& colour) {
    EXPECT_TRUE(colour(s.at(254, 760)));
    EXPECT_TRUE(colour(s.at(1026, 760)));
    EXPECT_TRUE(colour(s.at(260, 768)));
    EXPECT_GT(count(s, 262, 758, 420, 768, colour), 20);
    EXPECT_GT(count(s, 914, 758, 1000, 768, partDim), 20);
  }
};

TEST_F(ViewShots, PassiveSonarShowsItsTitleAndTheNoiseFloor) {
  Shot s = view(1);
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  EXPECT_GT(count(s, 262, 80, 480, 94, partCyan), 40);  // "PASSIVE SONAR · ORGANIC B-SCOPE"
  // The waterfall's ramp: dark blue everywhere off the grid lines.
  Pixel floor = s.at(500, 400);
  EXPECT_GT(floor.b, 70);
  EXPECT_GT(floor.b, floor.g);
  EXPECT_GT(floor.g, floor.r);
}

TEST_F(ViewShots, Sonar3DShowsTheBoatAndTheSurfacePlane) {
  Shot s = view(2);
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  EXPECT_GT(count(s, 262, 72, 320, 84, partCyan), 20);     // "ORGANIC"
  EXPECT_GT(count(s, 630, 425, 655, 441, partGreen), 40);  // the own boat at the eye
  EXPECT_NE(s.at(400, 400), s.at(400, 200));               // the surface plane's tint
}

TEST_F(ViewShots, RFSpectrumHearsTheOwnTransmitterWithTheMastUp) {
  Shot s = view(3, {"-mast"});
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partAmber);
  EXPECT_GT(count(s, 262, 80, 440, 94, partAmber), 40);  // "RF / SIGINT SPECTRUM"
  // The own transmitter's cyan line near 0.28 GHz, in the rows since the mast went up.
  EXPECT_GT(count(s, 270, 200, 284, 240, partCyan), 40);
  EXPECT_EQ(count(s, 600, 200, 620, 240, partCyan), 0);
  // The hostile picket pulled in close aboard: its radar's amber line.
  EXPECT_GT(count(s, 300, 200, 1010, 240, partAmber), 40);
}

TEST_F(ViewShots, RFSpectrumRunsQuietWithTheMastDown) {
  Shot s = view(3, {"-deep"});
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partDim);
  EXPECT_EQ(count(s, 264, 180, 1010, 400, partCyan), 0);
}

TEST_F(ViewShots, BottomScanShowsTheReliefOfTheShelf) {
  Shot s = view(6, {"-shelf"});
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  // The floor 55 m below fills the lower relief with ramp colours, lit unevenly.
  int coloured = count(s, 300, 450, 780, 560, [](Pixel p) { return p.g > 60 && p.b > 50; });
  EXPECT_GT(coloured, 40000);
  EXPECT_NE(s.at(400, 300), s.at(700, 300));
  EXPECT_GT(count(s, 940, 80, 1000, 94, partGreen), 20);  // "ALT 55m": clear water
}

TEST_F(ViewShots, CScopeShowsItsRingsSweepAndArcs) {
  Shot s = view(7);
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  EXPECT_TRUE(partCyan(s.at(640, 433)));                   // the centre dot
  EXPECT_GT(count(s, 800, 510, 815, 535, partGreen), 10);  // the arc at 0.62 R
  EXPECT_GT(count(s, 620, 100, 660, 118, partCyan), 10);   // "▲ BOW"
}

TEST_F(ViewShots, AScopeShowsTheNoiseTraceAboutTheCentreLine) {
  Shot s = view(8);
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  EXPECT_GT(count(s, 262, 80, 440, 94, partGreen), 40);  // "ACTIVE A-SCOPE · ORGANIC"
  EXPECT_GT(count(s, 300, 395, 700, 425, partGreen), 100);
  EXPECT_GT(count(s, 300, 427, 700, 457, partGreen), 100);
  // Beyond the blue merchants moored round the tender (inside 400 m), no echo.
  EXPECT_EQ(count(s, 540, 150, 900, 300, partGreen), 0);
}

TEST_F(ViewShots, LofarShowsTheOwnShaftLine) {
  Shot s = view(9);
  ASSERT_EQ(s.height, 800);
  expectFrame(s, partCyan);
  EXPECT_GT(count(s, 262, 80, 440, 94, partCyan), 40);  // "LOFAR · ORGANIC NARROWBAND"
  // 34 Hz at a standstill: row 152 of 160, y 713 on screen, in the newest columns.
  Pixel shaft = s.at(1000, 713), floor = s.at(1000, 600);
  EXPECT_GT(shaft.g, floor.g + 10);
}

}  // namespace
