// Hulls sliding along the coast and the coast's masking of the own boat.
#include "sim/land.h"

#include <gtest/gtest.h>

#include "coast_fixture.h"
#include "sim/world.h"

namespace sim {
namespace {

struct IslandWorld : testing::Test {
  // A square island of 0.01 degrees with its south-west corner at (0, 0).
  Terrain island = testing_coast::terrainOf({testing_coast::box(0, 0, 0.01, 0.01)});
  World w;
  Entity boat;
  IslandWorld() {
    w.Terrain = &island;
    w.Player = &boat;
  }
};

// 0.0002 degrees is about 22 m: inside the 26 m the hulls keep off the coast.
TEST_F(IslandWorld, SlideOnLandKeepsHullsOffTheCoast) {
  struct Case {
    const char* what;
    Vec2 from, to, want;
  } cases[] = {
      {"clear water", {-0.01, -0.01}, {-0.009, -0.009}, {-0.009, -0.009}},
      {"slides along the south shore", {0.005, -0.0004}, {0.0052, -0.0001}, {0.0052, -0.0004}},
      {"slides along the west shore", {-0.0004, 0.005}, {-0.0001, 0.0052}, {-0.0004, 0.0052}},
      {"into the corner: stays", {-0.0002, -0.0002}, {0.00005, 0.00005}, {-0.0002, -0.0002}},
  };
  for (const Case& c : cases) EXPECT_EQ(slideOnLand(w, c.from, c.to), c.want) << c.what;

  w.Terrain = nullptr;
  EXPECT_EQ(slideOnLand(w, {-0.0002, -0.0002}, {0.005, 0.005}), (Vec2{0.005, 0.005}));
}

TEST_F(IslandWorld, LittoralMaskFallsToItsFloorOnTheCoast) {
  boat.Pos = {0.005, -0.02};  // 2.2 km off
  EXPECT_EQ(littoralMask(w), 1);
  boat.Pos = {0.005, -450 / kMetresPerDegLat};
  EXPECT_NEAR(littoralMask(w), 0.775, 1e-6);
  boat.Pos = {0.005, 0.005};  // ashore
  EXPECT_EQ(littoralMask(w), 0.55);
  w.Terrain = nullptr;
  EXPECT_EQ(littoralMask(w), 1);
}

}  // namespace
}  // namespace sim
