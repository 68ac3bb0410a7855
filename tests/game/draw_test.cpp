/*
 * Checks the drawing helpers directly: sampling a colour ramp, adding Gaussian bumps into float
 * bins, and painting polygons, rotated quads and bars onto a 40x40 image. The ramp and Gaussian
 * tests check returned values and bin contents, including clamping and inputs that are not
 * numbers. The raster tests read single pixels. The fixture refills the image with opaque black
 * before each test, so any pixel left unpainted reads as {0, 0, 0, 255}.
 */
#include "game/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "game/hud.h"
#include "game/palette.h"

namespace game {
namespace {

using platform::Color;

// Three stops at 0, 0.5 and 1. Sampling 0.25 lands halfway between the first two, so each channel
// is their mean: (0+100)/2=50, (0+200)/2=100, (0+50)/2=25.
const RampStop kRamp[] = {{0, 0, 0, 0}, {0.5, 100, 200, 50}, {1, 255, 255, 255}};

TEST(Ramp, InterpolatesAndClamps) {
  EXPECT_EQ(sampleRamp(kRamp, -0.2), (RGB{0, 0, 0}));
  EXPECT_EQ(sampleRamp(kRamp, 1.4), (RGB{255, 255, 255}));
  EXPECT_EQ(sampleRamp(kRamp, 0.25), (RGB{50, 100, 25}));
  EXPECT_EQ(sampleRamp(kRamp, 0.5), (RGB{100, 200, 50}));
  // At 0.999 the sample is 0.998 of the way from the middle stop to the top one:
  // 100+155*0.998=254.7, 200+55*0.998=254.9 and 50+205*0.998=254.6, all cut to 254.
  EXPECT_EQ(sampleRamp(kRamp, 0.999), (RGB{254, 254, 254}));  // truncated, not rounded
  // A position that is not a number gives the last stop's colour.
  EXPECT_EQ(sampleRamp(kRamp, std::numeric_limits<double>::quiet_NaN()), (RGB{255, 255, 255}));
}

TEST(Gauss, AddsWithinThreeSigmaOnly) {
  std::vector<float> bins(20, 0);
  // A centre of -10 with sigma 2 reaches only to bin -4, so no bin is touched.
  addGauss(bins, -10, 2, 1);
  for (float b : bins) EXPECT_EQ(b, 0);
  // Bins 4 and 16 lie exactly three sigma (6 bins) from centre 10 and still get weight; bins 3 and
  // 17 lie beyond and stay 0. Bin 12 is one sigma off, giving 3*exp(-0.5).
  addGauss(bins, 10, 2, 3);
  EXPECT_FLOAT_EQ(bins[10], 3);
  EXPECT_FLOAT_EQ(bins[12], static_cast<float>(3 * std::exp(-0.5)));
  EXPECT_GT(bins[4], 0);
  EXPECT_EQ(bins[3], 0);
  EXPECT_GT(bins[16], 0);
  EXPECT_EQ(bins[17], 0);
  std::vector<float> flat(5, 0);
  addGauss(flat, 2, 0, 1);  // a zero sigma counts as one
  // With sigma taken as one, bin 3 is one sigma from centre 2.
  EXPECT_FLOAT_EQ(flat[3], static_cast<float>(std::exp(-0.5)));
  // Centres and widths that are not numbers, or lie far off the bins, add nothing.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<float> untouched(5, 0);
  // Each tuple is centre, sigma and amplitude.
  for (auto [centre, sigma, amp] : {std::tuple{kNaN, 2.0, 1.0},
                                    {kInf, 2.0, 1.0},
                                    {-kInf, 2.0, 1.0},
                                    {1e300, 2.0, 1.0},
                                    {-1e300, 2.0, 1.0},
                                    {2.0, kNaN, 1.0},
                                    {2.0, kInf, 1.0},
                                    {2.0, 2.0, kNaN}}) {
    addGauss(untouched, centre, sigma, amp);
  }
  for (float b : untouched) EXPECT_EQ(b, 0);
}

class Raster : public ::testing::Test {
 protected:
  platform::Image img{40, 40};
  static constexpr Color kRed{255, 0, 0, 255};
  void SetUp() override { img.fill({0, 0, 0, 255}); }
};

TEST_F(Raster, PolygonNeedsThreePoints) {
  const double two[] = {1, 1, 30, 30};
  fillPoly(img, two, kRed, false);
  EXPECT_EQ(img.pixel(15, 15), (Color{0, 0, 0, 255}));
  // The triangle covers the upper-left half, so (35,35) lies past the edge x+y=39 and stays black.
  const double tri[] = {0, 0, 39, 0, 0, 39};
  fillPoly(img, tri, kRed, false);
  EXPECT_EQ(img.pixel(5, 5), kRed);
  EXPECT_EQ(img.pixel(35, 35), (Color{0, 0, 0, 255}));
}

TEST_F(Raster, QuadIsRotatedAboutItsCentre) {
  // The bar reaches at least 12 pixels above and below the centre along y, but is narrow enough
  // that (10,20) stays black.
  fillQuad(img, kRed, 20, 20, M_PI / 2, 15, 3);  // a long bar pointing down the screen
  EXPECT_EQ(img.pixel(20, 8), kRed);
  EXPECT_EQ(img.pixel(20, 32), kRed);
  EXPECT_EQ(img.pixel(10, 20), (Color{0, 0, 0, 255}));
}

TEST_F(Raster, BarFillsByItsClampedFraction) {
  // A zero fraction leaves the whole bar showing the well colour.
  bar(img, kRed, 5, 5, 22, 10, 0);
  EXPECT_EQ(img.pixel(10, 10), palette::barWell);
  // A fraction of 1.7 is clamped to full, so the red reaches from x 6 to x 25.
  bar(img, kRed, 5, 5, 22, 10, 1.7);
  EXPECT_EQ(img.pixel(6, 10), kRed);
  EXPECT_EQ(img.pixel(25, 10), kRed);
  bar(img, kRed, 5, 5, 22, 10, 0.5);
  EXPECT_EQ(img.pixel(10, 10), kRed);
  EXPECT_EQ(img.pixel(22, 10), palette::barWell);
}

}  // namespace
}  // namespace game
