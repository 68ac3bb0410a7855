// A headless patrol whose drawn scene the HUD and screen tests read back.
#pragma once

#include <cstdlib>

#include "mission_fixture.h"

namespace game {

class SceneFixture : public MissionFixture {
 protected:
  void SetUp() override {
    MissionFixture::SetUp();
    g->feedback.banner.clear();
  }
  platform::Color px(int x, int y) { return screen.pixel(x, y); }
  // How many pixels of the box lie within tol (summed over R, G and B) of the colour.
  int near(int x0, int y0, int x1, int y1, platform::Color c, int tol = 40) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        platform::Color p = px(x, y);
        n += std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < tol;
      }
    return n;
  }
};

}  // namespace game
