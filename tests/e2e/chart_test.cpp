// Screenshots of the tactical chart taken by the real program, headless: the
// pixels that show the sea, the land, the bezel, the scale bar and the
// symbols are where the chart promises them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::Pixel;
using e2e::readPNG;
using e2e::Shot;

int runBinary(std::vector<std::string> args) {
  return e2e::runBinary(std::move(args)).status;
}

// The mission chart's centre, where the own boat is drawn.
constexpr int kCentreX = 640, kCentreY = 419;
// The sea colour for the boat's 60 m at the start of a patrol.
constexpr Pixel kSeaAt60m{14, 29, 73};
constexpr Pixel kLand{86, 82, 56};
constexpr Pixel kWhite{225, 240, 250};
constexpr Pixel kOwnHull{38, 88, 112};

class ChartShots : public e2e::ScratchDir {
 protected:
  // A fresh patrol left idle at its berth for a second, at a zoom factor
  // (the chart shows 3400 m divided by it).
  Shot missionChart(const std::string& zoom) {
    fs::path file = dir / ("zoom" + zoom + ".png");
    int status = runBinary({"-noaudio", "-go", "-coast", "1", "-seed", "5", "-zoom", zoom, "-dump",
                            "2:" + file.string()});
    EXPECT_EQ(status, 0);
    Shot shot = readPNG(file);
    EXPECT_EQ(shot.width, 1280);
    return shot;
  }
};

bool cyanish(Pixel p) {
  return p.g > 110 && p.b > 150 && p.r < 80;
}

TEST_F(ChartShots, DefaultSpanShowsSeaBezelScaleBarAndAFullSizeBoat) {
  Shot s = missionChart("1");
  ASSERT_EQ(s.height, 800);
  EXPECT_EQ(s.at(700, 600), kSeaAt60m);
  // Corner brackets of the cyan bezel.
  EXPECT_TRUE(cyanish(s.at(254, 760)));
  EXPECT_TRUE(cyanish(s.at(1026, 760)));
  EXPECT_TRUE(cyanish(s.at(260, 768)));
  // The 1 km bar is 784 / 3400 px per metre long and ends 16 px in from the right.
  constexpr int kBarY = 64 + 710 - 18;
  EXPECT_EQ(s.at(1010, kBarY), kWhite);
  EXPECT_EQ(s.at(790, kBarY), kWhite);
  EXPECT_EQ(s.at(780, kBarY), kSeaAt60m);
  // The boat is at least 44 px long: its hull reaches 20 px either side.
  EXPECT_EQ(s.at(kCentreX, kCentreY), kOwnHull);
  EXPECT_NE(s.at(kCentreX - 20, kCentreY), kSeaAt60m);
  EXPECT_NE(s.at(kCentreX + 20, kCentreY), kSeaAt60m);
}

TEST_F(ChartShots, BusuangaShowsAsLandAt200km) {
  Shot s = missionChart("0.017");
  ASSERT_EQ(s.height, 800);
  EXPECT_EQ(s.at(980, 450), kLand);  // Busuanga, some 75 km east of the berth
  EXPECT_EQ(s.at(700, 600), kSeaAt60m);
}

// Beyond 40 km of chart width the symbols give way to dots.
TEST_F(ChartShots, SymbolsBecomeDotsJustBeyond40km) {
  Shot dots = missionChart("0.08499787505312367");  // 40,001 m
  Shot symbols = missionChart("0.085");             // 40,000 m
  ASSERT_EQ(dots.height, 800);
  ASSERT_EQ(symbols.height, 800);
  EXPECT_EQ(dots.at(kCentreX, kCentreY), (Pixel{64, 224, 255}));  // a cyan dot
  EXPECT_EQ(dots.at(kCentreX - 15, kCentreY), kSeaAt60m);
  EXPECT_EQ(symbols.at(kCentreX - 15, kCentreY), kOwnHull);
}

// The staged target scene: the designated merchant 520 m ahead and the two
// depth charges sinking astern, where the chart's scale puts them.
TEST_F(ChartShots, StagedSceneShowsTheTargetAndTheTwoCharges) {
  fs::path file = dir / "stage.png";
  ASSERT_EQ(runBinary({"-noaudio", "-stage", "-seed", "5", "-dump", "5:" + file.string()}), 0);
  Shot s = readPNG(file);
  ASSERT_EQ(s.width, 1280);
  constexpr double kPxPerM = 784.0 / 3400;
  auto at = [&](double east, double north) {
    return s.at(static_cast<int>(std::lround(kCentreX + east * kPxPerM)),
                static_cast<int>(std::lround(kCentreY - north * kPxPerM)));
  };
  EXPECT_EQ(at(520, 0), (Pixel{95, 105, 115})) << "the hostile merchant's superstructure";
  for (auto [east, north] : {std::pair{-240.0, -110.0}, std::pair{-300.0, 150.0}}) {
    Pixel charge = at(east, north);
    EXPECT_GT(charge.r, 100) << east;  // the grey charge over its faint red blast disc
    EXPECT_LT(std::abs(charge.r - charge.b), 40) << east;
    EXPECT_LT(std::abs(charge.g - charge.b), 40) << east;
  }
  // The designated target's range ring runs through the boat's centre; its
  // hull shows just aft of it.
  EXPECT_EQ(s.at(kCentreX - 4, kCentreY), kOwnHull);
}

}  // namespace
