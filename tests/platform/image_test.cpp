/*
 * Exercises the software Image. It covers upload, fill and pixel reads through its premultiplied
 * storage, and size and bounds checks that throw. It also covers scaled drawImage with nearest and
 * linear filters, vector shapes with and without antialiasing, non-zero path filling, and moves.
 * Colours are compared exactly where edges are hard, and within one step per channel where
 * premultiplying may round.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <tuple>

#include "platform/platform.h"

namespace platform {
namespace {

const Color kBlack{0, 0, 0, 255};
const Color kRed{255, 0, 0, 255};

// Allows one step of rounding per colour channel after the premultiplied round trip, but alpha
// must match exactly.
void expectNear(Color got, Color want) {
  EXPECT_LE(std::abs(got.r - want.r), 1) << "r";
  EXPECT_LE(std::abs(got.g - want.g), 1) << "g";
  EXPECT_LE(std::abs(got.b - want.b), 1) << "b";
  EXPECT_EQ(got.a, want.a);
}

// Reads pixels as four RGBA bytes each and collects the distinct ones. Tests use the count to tell
// hard edges, with only background and paint, from blended ones.
std::set<std::tuple<int, int, int, int>> distinctColors(const Image& image) {
  std::set<std::tuple<int, int, int, int>> colors;
  const auto rgba = image.readPixels();
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    colors.emplace(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
  return colors;
}

TEST(Image, UploadAndFillRoundTripThroughPremultipliedStorage) {
  const std::vector<Color> colors = {
      {200, 100, 50, 128}, {255, 255, 255, 255}, {10, 250, 128, 200}, {0, 0, 0, 0}};
  Image image(2, 2);
  std::vector<std::uint8_t> rgba;
  for (Color c : colors) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  image.upload(rgba);
  // Row-major order: i = 2 is pixel (0, 1). The fully transparent fourth pixel has zero channels,
  // so it is compared exactly.
  for (int i = 0; i < 3; ++i) expectNear(image.pixel(i % 2, i / 2), colors[i]);
  EXPECT_EQ(image.pixel(1, 1), (Color{0, 0, 0, 0}));
  const auto back = image.readPixels();
  ASSERT_EQ(back.size(), rgba.size());
  // Only the first pixel's four bytes are checked, each within one step.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(back[i], rgba[i], 1) << i;

  image.fill({40, 80, 160, 128});
  expectNear(image.pixel(1, 0), {40, 80, 160, 128});
}

TEST(Image, RejectsMismatchedUploadAndOutsidePixels) {
  Image image(3, 2);
  // One byte short of 3 x 2 x 4 throws. An x equal to the width is already outside.
  EXPECT_THROW(image.upload(std::vector<std::uint8_t>(3 * 2 * 4 - 1)), std::invalid_argument);
  EXPECT_THROW(image.pixel(3, 0), std::out_of_range);
  EXPECT_THROW(image.pixel(0, -1), std::out_of_range);
  EXPECT_THROW(Image(-1, 4), std::invalid_argument);
}

// A 2 x 2 source of four opaque colours, blown up 4 times at (10, 20).
class DrawImage : public ::testing::Test {
 protected:
  const Color c00{255, 0, 0, 255}, c10{0, 255, 0, 255}, c01{0, 0, 255, 255}, c11{255, 255, 0, 255};
  Image src{2, 2};
  Image dst{32, 32};

  void SetUp() override {
    std::vector<std::uint8_t> rgba;
    for (Color c : {c00, c10, c01, c11}) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    src.upload(rgba);
    dst.fill(kBlack);
  }
  // The 2 x 2 source blown up four times lands on x 10 to 17 and y 20 to 27, as the edge checks
  // below confirm.
  void draw(Filter filter) { dst.drawImage(src, {4, 4, 10, 20}, filter); }
};

TEST_F(DrawImage, NearestRepeatsSourcePixelsInBlocks) {
  draw(Filter::Nearest);
  EXPECT_EQ(dst.pixel(10, 20), c00);
  EXPECT_EQ(dst.pixel(13, 23), c00);
  EXPECT_EQ(dst.pixel(14, 20), c10);
  EXPECT_EQ(dst.pixel(10, 24), c01);
  EXPECT_EQ(dst.pixel(17, 27), c11);
  EXPECT_EQ(dst.pixel(9, 20), kBlack);
  EXPECT_EQ(dst.pixel(18, 27), kBlack);
  EXPECT_EQ(dst.pixel(17, 28), kBlack);
  // Black plus the four source colours; nearest filtering adds no blends.
  EXPECT_EQ(distinctColors(dst).size(), 5u);
}

TEST_F(DrawImage, LinearBlendsNeighboursButKeepsFullColourAtTheBorder) {
  draw(Filter::Linear);
  // The corners keep full colour and pixels outside the 8 x 8 block stay black, so linear blending
  // stays inside the border.
  EXPECT_EQ(dst.pixel(10, 20), c00);
  EXPECT_EQ(dst.pixel(17, 27), c11);
  const Color between = dst.pixel(13, 20);  // red fading into green
  EXPECT_GT(between.r, 0);
  EXPECT_LT(between.r, 255);
  EXPECT_GT(between.g, 0);
  EXPECT_GT(between.r, between.g);  // still nearer the red pixel's centre
  EXPECT_EQ(dst.pixel(9, 20), kBlack);
  EXPECT_EQ(dst.pixel(18, 27), kBlack);
}

TEST(Vector, AntialiasFlagDecidesWhetherEdgesBlend) {
  const std::vector<std::pair<const char*, std::function<void(Image&, bool)>>> shapes = {
      {"line", [](Image& im, bool aa) { im.line(2, 3, 28, 17, 1.5, kRed, aa); }},
      {"circle", [](Image& im, bool aa) { im.fillCircle(16, 16, 7.3, kRed, aa); }},
      {"ring", [](Image& im, bool aa) { im.strokeCircle(16, 16, 9, 1, kRed, aa); }},
      {"polygon",
       [](Image& im, bool aa) {
         const double xy[] = {3.2, 4.1, 27.5, 9.3, 12.7, 28.9};
         im.fillPolygon(xy, kRed, aa);
       }},
  };
  for (const auto& [name, paint] : shapes) {
    for (bool aa : {false, true}) {
      Image image(32, 32);
      image.fill(kBlack);
      paint(image, aa);
      // Without antialiasing only black and red appear. With it, edge pixels take partial red, so
      // more than two colours appear.
      EXPECT_EQ(distinctColors(image).size() > 2, aa) << name << " antialias " << aa;
    }
  }
}

TEST(Vector, ShapesCoverTheirPixelsAndNoMore) {
  const Color green{0, 255, 0, 255};
  Image image(40, 40);
  image.fill(kBlack);
  // Width 4 and height 3 from (2, 2) cover x 2 to 5 and y 2 to 4, so column 6 and row 5 are left
  // black.
  image.fillRect(2, 2, 4, 3, green);
  EXPECT_EQ(image.pixel(2, 2), green);
  EXPECT_EQ(image.pixel(5, 4), green);
  EXPECT_EQ(image.pixel(6, 4), kBlack);
  EXPECT_EQ(image.pixel(5, 5), kBlack);

  // A half-pixel origin with width 1 puts the stroke on columns and rows 10 and 20, leaving the
  // inside black.
  image.strokeRect(10.5, 10.5, 10, 10, 1, green);
  EXPECT_EQ(image.pixel(10, 10), green);
  EXPECT_EQ(image.pixel(20, 15), green);
  EXPECT_EQ(image.pixel(15, 15), kBlack);

  image.strokeCircle(30, 30, 6, 1, green, false);
  EXPECT_EQ(image.pixel(30, 30), kBlack);
  image.fillCircle(30, 30, 3, green);
  EXPECT_EQ(image.pixel(30, 30), green);
}

// Two nested squares: with the non-zero rule the inner one adds to the outer
// when it runs the same way round, and cuts a hole when it runs the other way.
TEST(Vector, FillPathUsesTheNonZeroRule) {
  const std::vector<double> outer = {0, 0, 20, 0, 20, 20, 0, 20};
  const std::vector<double> innerSame = {5, 5, 15, 5, 15, 15, 5, 15};
  const std::vector<double> innerOpposite = {5, 5, 5, 15, 15, 15, 15, 5};
  for (const auto& [inner, centreFilled] :
       {std::pair{innerSame, true}, std::pair{innerOpposite, false}}) {
    Image image(24, 24);
    image.fill(kBlack);
    // Both contours go into one Path: (2, 2) is inside only the outer, (10, 10) is inside both,
    // and (21, 21) is outside both.
    image.fillPath(Path{{outer, inner}}, kRed, false);
    EXPECT_EQ(image.pixel(2, 2), kRed);
    EXPECT_EQ(image.pixel(10, 10), centreFilled ? kRed : kBlack);
    EXPECT_EQ(image.pixel(21, 21), kBlack);
  }
}

TEST(Image, MoveHandsOverThePicture) {
  Image a(4, 4);
  a.fill(kRed);
  Image b(1, 1);
  // Move assignment replaces b's 1 x 1 picture with a's 4 x 4 one, and move construction then
  // carries it on to c.
  b = std::move(a);
  EXPECT_EQ(b.width(), 4);
  EXPECT_EQ(b.pixel(3, 3), kRed);
  Image c(std::move(b));
  EXPECT_EQ(c.pixel(0, 0), kRed);
}

}  // namespace
}  // namespace platform
