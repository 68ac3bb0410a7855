// Drawing a layout at another size: scaled images and SVG recordings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const Color kRed{255, 0, 0, 255};

// A unit of the layout covers scale pixels, for shapes and line widths alike.
TEST(ScaledImage, DrawingCallsMeasureInLayoutUnits) {
  for (int scale : {1, 2, 4}) {
    Image image(8 * scale, 8 * scale, scale);
    image.fillRect(1, 1, 1, 1, kRed);
    image.line(0, 5.5, 8, 5.5, 1, kRed, false);
    auto red = [&](int x, int y) { return image.pixel(x, y) == kRed; };
    for (int px = 0; px < 8 * scale; ++px) {
      const int unit = px / scale;
      EXPECT_EQ(red(px, px), unit == 1 || unit == 5) << scale << " at " << px;
    }
  }
  for (double bad : {0.0, -1.0, std::nan("")})
    EXPECT_THROW(Image(4, 4, bad), std::invalid_argument) << bad;
}

const Color kBlack{0, 0, 0, 255};
const Color kBlue{0, 0, 255, 255};

// The screen at any window size: the layout at the largest scale that fits,
// centred between black bars that no drawing reaches.
TEST(FittedImage, LetterboxesTheLayoutAtTheLargestScaleThatFits) {
  constexpr int kLayoutW = 160, kLayoutH = 100;
  struct Case {
    int w, h;
    double scale;
    int x0, y0;  // the layout's top-left pixel
  } cases[] = {
      {160, 100, 1, 0, 0},   {320, 200, 2, 0, 0},
      {240, 150, 1.5, 0, 0}, {400, 200, 2, 40, 0},  // wider than the layout: bars left and right
      {160, 140, 1, 0, 20},                         // taller: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Image screen = Image::fitting(c.w, c.h, kLayoutW, kLayoutH);
    EXPECT_EQ(screen.scale(), c.scale);
    EXPECT_EQ(screen.toLayout(c.x0, c.y0), (std::pair{0.0, 0.0}));
    screen.fill(kRed);
    screen.fillRect(-50, -50, 2 * kLayoutW, 2 * kLayoutH, kBlue);
    const int x1 = c.x0 + static_cast<int>(kLayoutW * c.scale) - 1;
    const int y1 = c.y0 + static_cast<int>(kLayoutH * c.scale) - 1;
    EXPECT_EQ(screen.pixel(c.x0, c.y0), kBlue);
    EXPECT_EQ(screen.pixel(x1, y1), kBlue);
    // Just past each edge of the layout: a bar, where the picture has one.
    for (auto [x, y] : {std::pair{c.x0 - 1, c.h / 2},
                        {c.w / 2, c.y0 - 1},
                        {x1 + 1, c.h / 2},
                        {c.w / 2, y1 + 1}}) {
      if (x >= 0 && y >= 0 && x < c.w && y < c.h) {
        EXPECT_EQ(screen.pixel(x, y), kBlack) << x << "," << y;
      }
    }
  }
}

// A part of the screen cached at the screen's scale copies back pixel for
// pixel; a picture of another scale is smoothed, never drawn in blocks.
TEST(ScaledImage, CachedPartsCopyBackPixelForPixelAndOtherPicturesAreSmoothed) {
  Image screen = Image::fitting(64, 64, 32, 32);
  Image part = screen.blankLike(5.5, 4);
  EXPECT_EQ(part.width(), 11);
  EXPECT_EQ(part.height(), 8);
  EXPECT_EQ(part.scale(), 2);
  part.fill(kBlue);
  part.fillRect(1, 1, 1, 1, kRed);
  screen.copyImage(part, {.tx = 10, .ty = 10});
  for (auto [x, y, c] : {std::tuple{19, 19, kBlack},
                         {20, 20, kBlue},
                         {21, 22, kBlue},
                         {22, 22, kRed},
                         {23, 23, kRed},
                         {24, 23, kBlue},
                         {30, 27, kBlue},
                         {31, 28, kBlack}})
    EXPECT_EQ(screen.pixel(x, y), c) << x << "," << y;

  Image checker(2, 2);
  std::vector<std::uint8_t> rgba;
  for (Color c : {kRed, kBlue, kBlue, kRed}) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  checker.upload(rgba);
  screen.drawImage(checker, {}, Filter::Nearest);
  int mixed = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) mixed += screen.pixel(x, y) != kRed && screen.pixel(x, y) != kBlue;
  EXPECT_GT(mixed, 0) << "drawn in blocks";
}

struct SvgFile : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("brinewolf-svg-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string read(const fs::path& p) {
    std::ostringstream text;
    text << std::ifstream(p).rdbuf();
    return text.str();
  }
};

TEST_F(SvgFile, RecordsTheDrawingAsShapesOfTheLayoutsSize) {
  fs::path path = dir / "a.svg";
  ASSERT_EQ(writeSVG(path.string(), 64, 32,
                     [](Image& canvas) {
                       canvas.fillCircle(16, 16, 10, kRed);
                       canvas.line(0, 0, 64, 32, 2, kRed, true);
                     }),
            "");
  const std::string svg = read(path);
  EXPECT_NE(svg.find("width=\"64\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("viewBox=\"0 0 64 32\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
}

TEST_F(SvgFile, FailuresAreReportedAndLeaveNoFile) {
  const fs::path missing = dir / "no-such-folder" / "a.svg";
  EXPECT_NE(writeSVG(missing.string(), 8, 8, [](Image&) {}), "");
  const fs::path path = dir / "b.svg";
  // A recording has no pixels: asking for them is an error, not a crash.
  std::string why = writeSVG(path.string(), 8, 8, [](Image& canvas) { canvas.readPixels(); });
  EXPECT_NE(why.find("no pixels"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_NE(writeSVG(path.string(), 0, 8, [](Image&) {}), "");
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace platform
