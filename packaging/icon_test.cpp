#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/chart.h"
#include "game/desktop.h"

namespace game {
namespace {

// Each size is drawn at its own scale, so the layout fills every square the
// same way: clear corners, sea round the boat, the boat over the middle.
TEST(Icon, EverySizeDrawsTheWholeLayout) {
  const platform::Color sea = tacticalSea(0);
  for (int size : {16, 48, 512}) {
    platform::Image icon(size, size, size / kIconUnits);
    drawIcon(icon);
    const int last = size - 1, mid = size / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      EXPECT_EQ(icon.pixel(x, y).a, 0) << size << " corner " << x << "," << y;
    // Off the boat's diagonal, between the outer range ring and the rim, is open sea.
    EXPECT_EQ(icon.pixel(mid, size * 7 / 8), sea) << size;
    EXPECT_NE(icon.pixel(mid, mid), sea) << size;
    EXPECT_EQ(icon.pixel(mid, mid).a, 255) << size;
  }
}

// The scalable icon is the same drawing kept as shapes, not a picture of it.
TEST(Icon, ScalableIconIsVectorShapes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("brinewolf-icon-" + std::to_string(getpid()) + ".svg");
  ASSERT_EQ(platform::writeSVG(path.string(), kIconUnits, kIconUnits, drawIcon), "");
  std::ostringstream svg;
  svg << std::ifstream(path).rdbuf();
  std::filesystem::remove(path);
  EXPECT_NE(svg.str().find("<svg"), std::string::npos);
  EXPECT_NE(svg.str().find("viewBox=\"0 0 128 128\""), std::string::npos) << svg.str();
  EXPECT_NE(svg.str().find("<path"), std::string::npos);
  EXPECT_EQ(svg.str().find("<image"), std::string::npos);
}

}  // namespace
}  // namespace game
