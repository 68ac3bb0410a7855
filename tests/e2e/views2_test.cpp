// Screenshots of the route planner and the periscope taken by the real
// program, headless.
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::Pixel;
using e2e::Shot;

int countIf(const Shot& s, int x0, int y0, int x1, int y1, bool (*test)(Pixel)) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}
// The legs' amber (255, 210, 90), also where a dash covers part of a pixel.
bool legAmber(Pixel p) {
  return p.r > 120 && p.g > 100 && p.b < p.g - 30;
}
bool cyanish(Pixel p) {
  return p.g > 90 && p.b > 110 && p.r < 80;
}

class Views2Shots : public e2e::ScratchDir {
 protected:
  Shot shot(std::vector<std::string> args) {
    fs::path file = dir / "shot.png";
    args.insert(args.begin(), {"-noaudio", "-go", "-coast", "1", "-seed", "5"});
    args.insert(args.end(), {"-dump", "60:" + file.string()});
    e2e::Outcome r = e2e::runBinary(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return e2e::readPNG(file);
  }
};

TEST_F(Views2Shots, RoutePlannerShowsTheLegsTheirLabelsAndThePilotButton) {
  Shot s = shot({"-view", "4", "-chartzoom", "1", "-wp", "119.27,12.21;119.24,12.24;119.2,12.22"});
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(countIf(s, 248, 140, 1032, 774, legAmber), 150);  // dashes and leg labels
  EXPECT_GT(countIf(s, 260, 110, 392, 128, cyanish) +
                countIf(s, 266, 112, 340, 126, [](Pixel p) { return p.b > 120 && p.b > p.r; }),
            20);  // the PILOT button
}

TEST_F(Views2Shots, PeriscopeShowsItsCaption) {
  Shot s = shot({"-view", "5"});
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(countIf(s, 264, 72, 560, 86, cyanish), 60);  // "THERMAL PERISCOPE · MAG 1.0x"
}

}  // namespace
