// The thermal imager's sensor: its size, blobs, land closing, palettes and
// the once-a-frame colouring.
#include "game/flir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "sim/world.h"

namespace game {
namespace {

TEST(FlirSensor, DimsFollowTheViewWithinTheClamps) {
  struct {
    double w, h;
    flirDims want;
  } cases[] = {{784, 710, {384, 348}}, {40, 40, {64, 64}}, {2000, 100, {384, 32}}};
  for (auto [w, h, want] : cases) EXPECT_EQ(flirSensorDims(w, h), want) << w << "x" << h;
}

TEST(FlirSensor, FixedPatternNoiseStaysSmallAndArraysFollowTheSize) {
  flirSensor s;
  s.ensureArrays(384, 348);
  ASSERT_EQ(s.heat.size(), 384u * 348u);
  for (double n : s.fpn) EXPECT_LE(std::abs(n), 0.025);
  EXPECT_NE(s.fpn[0], s.fpn[1]);
  s.heat[5] = 0.7F;
  s.ensureArrays(384, 348);  // same size: nothing reallocated
  EXPECT_EQ(s.heat[5], 0.7F);
  s.ensureArrays(64, 32);
  EXPECT_EQ(s.pix.size(), 4u * 64u * 32u);
}

TEST(FlirSensor, GaussEllipsePeaksAtItsCentreAndKeepsInsideTheGrid) {
  std::vector<float> heat(20 * 10, 0);
  flirAddGaussEllipse(heat, 20, 10, 5, 5, 2, 1, 0.5);
  EXPECT_FLOAT_EQ(heat[5 * 20 + 5], 0.5F);
  EXPECT_NEAR(heat[5 * 20 + 7], 0.5 * std::exp(-1.0), 1e-6);
  EXPECT_EQ(heat[5 * 20 + 15], 0);
  flirAddGaussEllipse(heat, 20, 10, -1, 11, 1, 1, 1);  // off the corner: clipped, no crash
  flirAddGaussEllipse(heat, 20, 10, 5, 5, 0, 1, 1);    // a flat blob adds nothing
  EXPECT_FLOAT_EQ(heat[5 * 20 + 5], 0.5F);
}

TEST(FlirSensor, ClosingBridgesNarrowGapsOnly) {
  std::vector<double> scratch;
  std::vector<double> narrow{5, 5, 5, 0, 5, 5, 5};
  closeGaps(narrow, 3, scratch);
  EXPECT_EQ(narrow[3], 5);
  std::vector<double> wide(20, 5);
  std::fill(wide.begin() + 6, wide.begin() + 14, 0);  // eight columns of open sea
  closeGaps(wide, 3, scratch);
  EXPECT_EQ(wide[10], 0);
  std::vector<double> empty;
  closeGaps(empty, 3, scratch);
}

TEST(FlirSensor, LandRingInterpolatesAndWraps) {
  std::array<double, 720> ring{};
  ring.fill(34000);
  ring[0] = 1000, ring[1] = 2000, ring[719] = 3000;
  EXPECT_NEAR(landAt(ring, 0.5 * (3.14159265358979323846 / 360)), 1500, 1e-6);
  EXPECT_NEAR(landAt(ring, -0.5 * (3.14159265358979323846 / 360)), 2000, 1e-6);
  // No look direction at all reads the bow rather than outside the ring.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300 * 1e300}) {
    EXPECT_EQ(landAt(ring, bad), 1000);
  }
}

TEST(FlirSensor, PalettesColourHeatAndBlackHotInvertsWhiteHot) {
  flirSensor s;
  s.ensureArrays(64, 32);
  std::fill(s.heat.begin(), s.heat.end(), 0.9F);
  s.heat[0] = 1.7F, s.heat[1] = -0.4F;  // saturate at the ends
  s.paint(0);
  std::array<std::uint8_t, 4> hot{}, neg{}, mid{};
  std::copy_n(s.pix.begin(), 4, hot.begin());
  std::copy_n(s.pix.begin() + 4, 4, neg.begin());
  std::copy_n(s.pix.begin() + 8, 4, mid.begin());
  EXPECT_EQ(hot, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(neg, (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  s.paint(1);  // the same heat, another palette: the table is rebuilt
  EXPECT_EQ(s.pix[0], 0);
  EXPECT_EQ(s.pix[4], 255);
  EXPECT_GT(mid[0], 192);
  EXPECT_LT(s.pix[8], 64) << "black hot shows warm water dark";
  ASSERT_TRUE(s.img.has_value());
  EXPECT_EQ(s.img->width(), 64);
  EXPECT_EQ(flirPaletteName(2), "IRONBOW");
  EXPECT_EQ(flirPaletteName(3), "AMBER");
}

TEST(ThermalImager, PaletteKeyWalksEveryPaletteAndBack) {
  ThermalImager imager;
  for (int pal = 1; pal <= kFlirPalettes; ++pal) {
    imager.nextPalette();
    EXPECT_EQ(imager.flirPal, pal % kFlirPalettes);
  }
}

TEST(ThermalImager, TheSensorFollowsThePictureItServes) {
  ThermalImager imager;
  EXPECT_EQ(&imager.sensorFor(784, 710), &imager.flir);
  EXPECT_EQ((flirDims{imager.flir.bw, imager.flir.bh}), flirSensorDims(784, 710));
  imager.sensorFor(760, 610);  // the weapon camera's picture after the periscope's
  EXPECT_EQ((flirDims{imager.flir.bw, imager.flir.bh}), flirSensorDims(760, 610));
  EXPECT_EQ(imager.flir.heat.size(), static_cast<std::size_t>(imager.flir.bw * imager.flir.bh));
}

// A corvette 3 km dead ahead over an open sea: a warm stack on the horizon
// between a cool sky and the sea.
TEST(FlirScene, ShipStandsWarmOnTheHorizonBetweenSkyAndSea) {
  auto w = sim::New(3);
  w->Terrain = nullptr;
  w->Player->Heading = 0;
  sim::Contact& c = w->Contacts[1];
  c.ID = 1, c.Kind = sim::Kind::Corvette, c.Quality = 1;
  c.Pos = sim::Shift(w->Player->Pos, 3000, 0);
  std::vector<periVis> vis;
  periVisible(*w, 248, 784, periFOV(1), 0, vis);
  ASSERT_EQ(vis.size(), 1u);
  flirSensor s;
  flirDims d = flirSensorDims(784, 710);
  s.ensureArrays(d.bw, d.bh);
  const periHorizon horizon(0);
  computeFLIR(s, *w, {vis, horizon, 248, 64, 784, 710, 0, periFOV(1), 0});
  auto at = [&](int row, int col) { return s.heat[static_cast<std::size_t>(row) * d.bw + col]; };
  int hor = static_cast<int>(s.horB[d.bw / 2]);
  int mid = (d.bw - 1) / 2;
  EXPECT_LT(at(5, 20), at(d.bh - 5, 20)) << "sky cooler than sea";
  EXPECT_GT(at(hor - 4, mid), at(hor - 4, 20) + 0.2) << "the ship's heat";
}

}  // namespace
}  // namespace game
