// The depth grid, the relief over it and the own boat's bottom clearance.
#include "sim/bathy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "coast_fixture.h"
#include "embedded/depth_grid.h"
#include "sim/bases.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"
#include "sim/world.h"

namespace sim {
namespace {

// A whole grid whose node (r, c) reads r + 3c, so any blend shows which nodes it took.
const std::vector<std::uint8_t>& rampGrid() {
  static const std::vector<std::uint8_t> grid = [] {
    std::vector<std::uint8_t> g(kBathyBytes);
    for (int r = 0; r < kBathyRows; ++r) {
      for (int c = 0; c < kBathyCols; ++c) {
        const auto v = static_cast<std::uint16_t>((r + 3 * c) % 30000);
        const std::size_t at = (std::size_t(r) * kBathyCols + c) * 2;
        g[at] = v & 0xff, g[at + 1] = v >> 8;
      }
    }
    return g;
  }();
  return grid;
}

double ramp(int r, int c) {
  return (r + 3 * c) % 30000;
}

TEST(SampleBathy, ReadsNodesAndBlendsAcrossTheSeamAndAtThePoles) {
  const auto& g = rampGrid();
  struct Case {
    const char* what;
    double lon, lat, want;
  } cases[] = {
      {"node", 10, 45, ramp(540, 120)},
      {"node west of 0", -30, -10, ramp(1200, 3960)},
      {"midway", 10 + 1 / 24.0, 45, 0.5 * (ramp(540, 120) + ramp(540, 121))},
      {"east of 359", 359.99, 0,
       ramp(1080, 4319) + (359.99 * 12 - 4319) * (ramp(1080, 0) - ramp(1080, 4319))},
      {"just west of 0", -0.01, 0,
       ramp(1080, 4319) + (359.99 * 12 - 4319) * (ramp(1080, 0) - ramp(1080, 4319))},
      {"north pole", 0, 90, ramp(0, 0)},
      {"south pole", 0, -90, 0.2 * ramp(2158, 0) + 0.8 * ramp(2159, 0)},
  };
  for (const Case& c : cases) EXPECT_NEAR(sampleBathy(g, c.lon, c.lat), c.want, 1e-6) << c.what;
}

TEST(SampleBathy, ShortGridReadsDefaultDepth) {
  const auto& g = rampGrid();
  EXPECT_EQ(sampleBathy(std::span(g).first(kBathyBytes - 1), 10, 45), kDefaultDepth);
  EXPECT_EQ(sampleBathy({}, 10, 45), kDefaultDepth);
}

TEST(SampleBathy, EmbeddedGridHasOceanDepthsAndDryLand) {
  EXPECT_EQ(embedded::depth_grid().size(), kBathyBytes);
  EXPECT_GT(sampleBathy(-150, 0), 3000);      // mid-Pacific
  EXPECT_GT(sampleBathy(142.5, 11.3), 7000);  // Mariana Trench
  EXPECT_EQ(sampleBathy(134, -25), 0);        // inland Australia
}

TEST(Noise, LatticeValuesAndRange) {
  EXPECT_EQ(vnoise(0, 0), 0);
  EXPECT_NEAR(vnoise(1, 0), 0.6423385833954296, 1e-15);
  EXPECT_NEAR(vnoise(0, 1), 0.5285917244685329, 1e-15);
  EXPECT_NEAR(vnoise(-1, -1), 0.9699692646902914, 1e-15);
  EXPECT_NEAR(vnoise(5, 7), 0.4503157274914709, 1e-15);
  EXPECT_NEAR(vnoise(0.5, 0), 0.5 * 0.6423385833954296, 1e-15);
  for (double x = -20; x < 20; x += 0.37) {
    const double n = fbm(x, x * 0.61);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 1);
  }
}

// Positions that are not places answer each function's neutral value rather
// than turn into an out-of-range integer.
TEST(NonFinitePositions, AnswerTheSafeValue) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(sampleBathy(bad, 10), kDefaultDepth) << bad;
    EXPECT_EQ(sampleBathy(10, bad), kDefaultDepth) << bad;
    EXPECT_EQ(vnoise(bad, 1), 0.5) << bad;
    EXPECT_EQ(vnoise(1, bad), 0.5) << bad;
    EXPECT_EQ(seafloorDetail(bad, 30, 100), 0) << bad;
    EXPECT_EQ(seafloorDetail(150, bad, 100), 0) << bad;
    EXPECT_EQ(seafloorDetail(150, 30, bad), 0) << bad;
  }
  // Beyond the integer range the noise still reads its lattice.
  for (double huge : {1e19, -1e19, 1e300}) {
    const double n = vnoise(huge, huge);
    EXPECT_GE(n, 0) << huge;
    EXPECT_LE(n, 1) << huge;
  }
  EXPECT_EQ(vnoise(4294967296.0 + 5, 7), vnoise(5, 7));  // the hash sees 32 bits
}

TEST(AnchorageFalloff, CalmNearFriendlyBasesOnly) {
  const Vec2 front = BaseTable()[0].Pos;
  auto east = [&](double m) { return Shift(front, m, 0); };
  EXPECT_EQ(anchorageFalloff(east(600).X, front.Y), 0);
  EXPECT_NEAR(anchorageFalloff(east(1450).X, front.Y), 0.5, 1e-3);
  EXPECT_EQ(anchorageFalloff(east(2300).X, front.Y), 1);
  // "CORON" is hostile: no calm water round it.
  EXPECT_EQ(anchorageFalloff(120.014, 12.057), 1);
}

TEST(SeafloorDetail, ReliefAmplitudeFollowsTheDepth) {
  // Far from every anchorage; many noise samples per depth.
  struct Case {
    double d, amplitude;
  } cases[] = {{10, 0}, {37.5, 13}, {100, 26}, {750, 15.5}, {3000, 5}};
  for (const Case& c : cases) {
    double most = 0;
    for (int i = 0; i < 4000; ++i) {
      const double r = seafloorDetail(150 + i * 0.0031, 30 + i * 0.0017, c.d);
      most = std::max(most, std::abs(r));
    }
    EXPECT_LE(most, c.amplitude + 1e-9) << c.d;
    EXPECT_GE(most, 0.5 * c.amplitude) << c.d;
  }
  EXPECT_EQ(seafloorDetail(150, 30, 0), 0);
}

struct RealMap : testing::Test {
  World w;
  Entity boat;
  RealMap() {
    w.Terrain = RealTerrain();
    w.Player = &boat;
  }
};

TEST_F(RealMap, FloorAtIsZeroAshoreAndBareGridDepthAtAnAnchorage) {
  EXPECT_EQ(floorAt(w, {134, -25}), 0);
  const Vec2 front = BaseTable()[0].Pos;
  EXPECT_EQ(floorAt(w, front), sampleBathy(front.X, front.Y));
  EXPECT_TRUE(IsLandAt(w, {134, -25}));
  w.Terrain = nullptr;
  EXPECT_FALSE(IsLandAt(w, {134, -25}));
  EXPECT_EQ(floorAt(w, {134, -25}), 0);  // the grid's own land, without relief
  EXPECT_EQ(floorAt(w, {-150, 0.3}), sampleBathy(-150, 0.3));
}

// Flat world over the abyssal mid-Pacific: the floor is the smooth grid.
struct OpenOcean : testing::Test {
  World w;
  Entity boat;
  OpenOcean() {
    w.Player = &boat;
    boat.Pos = {-150, 0};
  }
  void keel(double clearance) { boat.Depth = floorAt(w, boat.Pos) - clearance; }
};

TEST_F(OpenOcean, BottomStatusLevelsByClearance) {
  struct Case {
    double clearance, sink;
    int level;
  } cases[] = {{11, 0, 2}, {20, 0, 1}, {40, 0, 0}, {0, 0, 3}, {-5, 0, 3}, {40, 2, 1}, {25, 2, 2}};
  for (const Case& c : cases) {
    keel(c.clearance);
    boat.VDepth = c.sink;
    const auto s = BottomStatus(w);
    EXPECT_EQ(s.Level, c.level) << c.clearance << " m, sinking " << c.sink;
    EXPECT_FALSE(s.LandAhead);
  }
  keel(40);
  boat.VDepth = 0;
  const auto s = BottomStatus(w);
  EXPECT_NEAR(s.Keel, 40, 1e-9);
  EXPECT_NEAR(s.MinAhead, 40, 10);  // the smooth grid still slopes a little ahead
  EXPECT_FALSE(s.ForwardShoal());
  EXPECT_FALSE(s.KeelDanger());
}

TEST_F(OpenOcean, ProbeOnLandSetsLandAheadAndDanger) {
  // An island 60-200 m east of the boat, which lies deep and heads east.
  const Terrain island =
      testing_coast::terrainOf({testing_coast::box(-149.99946, -0.01, -149.998, 0.01)});
  w.Terrain = &island;
  boat.Depth = 100;
  const auto s = BottomStatus(w);
  EXPECT_TRUE(s.LandAhead);
  EXPECT_EQ(s.MinAhead, 0);
  EXPECT_EQ(s.AheadRel, -40);  // the port wing probe meets it first
  EXPECT_EQ(s.Level, 2);
  EXPECT_GT(s.Keel, 1000);
  EXPECT_TRUE(s.ForwardDanger());
}

TEST(BottomStatus, NoPlayerIsNeutral) {
  World w;
  const auto s = BottomStatus(w);
  EXPECT_EQ(s.Keel, 1e9);
  EXPECT_EQ(s.MinAhead, 1e9);
  EXPECT_EQ(s.Level, 0);
  EXPECT_FALSE(s.LandAhead);
}

}  // namespace
}  // namespace sim
