// Screenshots of the route planner and the periscope taken by the real
// program, headless.
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::count;
using e2e::legAmber;
using e2e::lum;
using e2e::meanOf;
using e2e::partCyan;
using e2e::Pixel;
using e2e::Shot;

class Views2Shots : public e2e::ScratchDir {
 protected:
  Shot shot(std::vector<std::string> args) {
    fs::path file = dir / "shot.png";
    // The common staging goes before the caller's arguments, so the view flags a test passes come
    // after it.
    args.insert(args.begin(), {"-noaudio", "-go", "-coast", "1", "-seed", "5"});
    // The frame at tick 60 is written to the file, and the capture ends the run once it is taken,
    // so runBinary returns.
    args.insert(args.end(), {"-dump", "60:" + file.string()});
    e2e::Outcome r = e2e::runBinary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return e2e::readPNG(file);
  }
};

TEST_F(Views2Shots, RoutePlannerShowsTheLegsTheirLabelsAndThePilotButton) {
  // Three waypoints make two legs; the test then looks for their amber dashes and labels in the
  // chart box below.
  Shot s = shot({"-view", "4", "-chartzoom", "1", "-wp", "119.27,12.21;119.24,12.24;119.2,12.22"});
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(count(s, 248, 140, 1032, 774, legAmber), 150);  // dashes and leg labels
  // Either the cyan outline in the wider box or a bluish fill in the inner box counts toward the
  // 20 pixels.
  EXPECT_GT(count(s, 260, 110, 392, 128, partCyan) +
                count(s, 266, 112, 340, 126, [](Pixel p) { return p.b > 120 && p.b > p.r; }),
            20);  // the PILOT button
}

TEST_F(Views2Shots, PeriscopeShowsItsCaption) {
  Shot s = shot({"-view", "5"});
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(count(s, 264, 72, 560, 86, partCyan), 60);  // "THERMAL PERISCOPE · MAG 1.0x"
}

// The rigged glass, raised at a stand-off station on the convoy.
class PeriscopeShots : public Views2Shots {
 protected:
  // Built like shot, but starts with -periscope instead of a view number and writes glass.png.
  Shot glass(std::vector<std::string> extra) {
    fs::path file = dir / "glass.png";
    std::vector<std::string> args{"-noaudio", "-go", "-coast", "1", "-seed", "5", "-periscope"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"-dump", "60:" + file.string()});
    e2e::Outcome r = e2e::runBinary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return e2e::readPNG(file);
  }
  // Sky rows 140-200 and sea rows 480-560 lie on either side of the band 340-400, where the hull
  // check looks.
  static Pixel sky(const Shot& s) { return meanOf(s, 300, 140, 980, 200); }
  static Pixel sea(const Shot& s) { return meanOf(s, 300, 480, 980, 560); }
};

TEST_F(PeriscopeShots, ShowsTheHorizonAndTheConvoysHeat) {
  Shot s = glass({});
  ASSERT_EQ(s.height, 800);
  // Passes only when the sea's summed RGB beats the sky's by more than 60; for example, sky 150
  // against sea 211.
  EXPECT_LT(lum(sky(s)) + 60, lum(sea(s))) << "a cold sky over the sea";
  // Hulls glow white just under the horizon.
  EXPECT_GT(count(s, 252, 340, 1028, 400, [](Pixel p) { return lum(p) > 690; }), 400);
}

// Each palette takes one run of the program; each case's predicate judges the sky and sea means
// taken from that run.
TEST_F(PeriscopeShots, EachPaletteColoursTheSea) {
  struct Case {
    const char* pal;
    bool (*looks)(Pixel sky, Pixel sea);
  };
  // Palettes 0 and 1 are both pure grey and differ only in which is brighter: for 0 the sea is
  // brighter than the sky, for 1 the sky is brighter.
  const Case cases[] = {
      {"0", [](Pixel k, Pixel e) { return e.r == e.g && e.g == e.b && lum(k) < lum(e); }},
      {"1", [](Pixel k, Pixel e) { return e.r == e.g && e.g == e.b && lum(k) > lum(e); }},
      {"2", [](Pixel, Pixel e) { return e.r > e.g + 20 && e.b > e.g + 20; }},  // ironbow purple
      {"3", [](Pixel, Pixel e) { return e.r > e.g + 20 && e.g > e.b + 10; }},  // amber
  };
  for (const Case& c : cases) {
    Shot s = glass({"-flirpal", c.pal});
    ASSERT_EQ(s.height, 800);
    Pixel k = sky(s), e = sea(s);
    EXPECT_TRUE(c.looks(k, e)) << "palette " << c.pal << ": sky " << k.r << "," << k.g << ","
                               << k.b << " sea " << e.r << "," << e.g << "," << e.b;
  }
}

// The band 300-370 lies between the sky box and the hull band; facing land must raise its summed
// brightness more than 200 above the sky's.
TEST_F(PeriscopeShots, FacingLandShowsItsSilhouette) {
  Shot s = glass({"-faceland"});
  ASSERT_EQ(s.height, 800);
  // The coast's warm mass rises above the horizon across the glass.
  EXPECT_GT(lum(meanOf(s, 300, 300, 980, 370)), lum(sky(s)) + 200);
}

}  // namespace
