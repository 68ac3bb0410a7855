// Drawing a layout at another size: scaled images and SVG recordings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
