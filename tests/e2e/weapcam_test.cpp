// Screenshots of the weapon camera taken by the real program, headless: a
// torpedo and a missile fired at a convoy merchant once the patrol is at war,
// ridden in view 10.
#include <cstdlib>
#include <string>
#include <vector>

#include "run_binary.h"
#include "shot.h"

namespace {

namespace fs = e2e::fs;

using e2e::count;
using e2e::Pixel;
using e2e::Shot;

class WeaponCamShots : public e2e::ScratchDir {
 protected:
  // A second after the weapon of the slot went away, twenty minutes into the
  // patrol with the convoys in reach of the demo's sweep.
  Shot shot(int slot) {
    fs::path file = dir / "cam.png";
    e2e::Outcome r = e2e::runBinary({"-noaudio", "-go", "-seed", "5", "-preroll", "1100", "-fire",
                                     std::to_string(slot), "-view", "10", "-dump",
                                     "60:" + file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("never went away"), std::string::npos) << r.err;
    return e2e::readPNG(file);
  }
  static int caption(const Shot& s) { return count(s, 256, 70, 410, 86, e2e::partCyan); }
};

TEST_F(WeaponCamShots, AnMK9RidesOnTheAcousticScope) {
  Shot s = shot(0);
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(caption(s), 100);  // "WEAPON CAMERA · MK-9 …"
  // The sweep's teal trail and the faint range rings on the dark scope disc.
  auto sweepTeal = [](Pixel p) { return p.g > 90 && p.g > p.r + 40 && p.g >= p.b; };
  EXPECT_GT(count(s, 360, 140, 920, 700, sweepTeal), 200);
  EXPECT_GT(
      count(s, 360, 140, 920, 700, [](Pixel p) { return p.b > 40 && p.b < 110 && p.g > p.r + 15; }),
      500);
  EXPECT_TRUE(e2e::partCyan(s.at(640, 418)));  // the weapon at the centre
}

TEST_F(WeaponCamShots, AStormSeesTheSeaInInfrared) {
  Shot s = shot(2);
  ASSERT_EQ(s.height, 800);
  EXPECT_GT(caption(s), 100);  // "WEAPON CAMERA · STORM …"
  auto scaleBlue = [](Pixel p) { return p.b > 80 && p.b > p.r + 20; };
  EXPECT_GT(count(s, 636, 96, 644, 110, scaleBlue), 5);     // the bearing scale's centre tick
  EXPECT_GT(count(s, 940, 684, 1012, 700, scaleBlue), 10);  // "FOV 20.0°"
  // Grey thermal picture, neither black nor the scope's dark teal.
  EXPECT_GT(count(s, 270, 120, 1010, 690,
                  [](Pixel p) { return p.r > 25 && std::abs(p.r - p.g) < 6 && p.r == p.b; }),
            100000);
}

}  // namespace
