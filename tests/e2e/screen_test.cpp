// A screenshot at another size than the layout's: drawn at that size, not
// scaled up from the small picture, so its text stays sharp.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "run_binary.h"
#include "shot.h"

namespace {

using e2e::lum;
using e2e::Pixel;
using e2e::Shot;

// The staged fight, whose panels are full of text.
Shot stagedScene(const e2e::fs::path& file, const std::string& size) {
  std::vector<std::string> args{
      "-noaudio", "-go", "-seed", "5", "-stage", "-dump", "130:" + file.string()};
  if (!size.empty()) args.insert(args.end(), {"-size", size});
  const e2e::Outcome run = e2e::runBinary(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return e2e::readPNG(file);
}

// The mean of the big picture's 2 x 2 block over the small one's pixel.
Pixel halved(const Shot& big, int x, int y) {
  Pixel sum;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const Pixel p = big.at(2 * x + dx, 2 * y + dy);
      sum.r += p.r, sum.g += p.g, sum.b += p.b;
    }
  return {sum.r / 4, sum.g / 4, sum.b / 4};
}

// The small picture's brightness at a big picture's pixel, as a smooth
// (bilinear) upscale would give it.
double upscaled(const Shot& small, int bigX, int bigY) {
  const double sx = std::clamp((bigX + 0.5) / 2 - 0.5, 0.0, small.width - 1.0);
  const double sy = std::clamp((bigY + 0.5) / 2 - 0.5, 0.0, small.height - 1.0);
  const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
  const int x1 = std::min(x0 + 1, small.width - 1), y1 = std::min(y0 + 1, small.height - 1);
  const double fx = sx - x0, fy = sy - y0;
  auto l = [&](int x, int y) { return static_cast<double>(lum(small.at(x, y))); };
  return (l(x0, y0) * (1 - fx) + l(x1, y0) * fx) * (1 - fy) +
         (l(x0, y1) * (1 - fx) + l(x1, y1) * fx) * fy;
}

// How steeply brightness changes from pixel to pixel across a box of the big
// picture: glyph edges drawn at its own pixels are about twice as steep as
// the same edges scaled up.
template <class Brightness>
double edgeSteepness(Brightness at, int x0, int y0, int x1, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) sum += std::abs(at(x + 1, y) - at(x, y));
  return sum / ((x1 - x0) * (y1 - y0));
}

class ScreenSize : public e2e::ScratchDir {};

TEST_F(ScreenSize, ALargerScreenshotIsTheSameSceneDrawnSharpAtItsOwnPixels) {
  const Shot small = stagedScene(dir / "small.png", "");
  const Shot big = stagedScene(dir / "big.png", "2560x1600");
  ASSERT_EQ(small.width, 1280);
  ASSERT_EQ(big.width, 2560);
  ASSERT_EQ(big.height, 1600);

  long off = 0, total = 0;
  double diff = 0;
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x) {
      const Pixel a = small.at(x, y), b = halved(big, x, y);
      const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      diff += d;
      off += d > 120;
      ++total;
    }
  EXPECT_LT(diff / total, 6.0) << "the halved picture is the small one, closely";
  EXPECT_LT(off, total / 50) << "pixels far from the small picture's";

  // The weapons list on the systems panel: rows of small text.
  const int x0 = 2 * 1140, y0 = 2 * 180, x1 = 2 * 1370, y1 = 2 * 380;
  const double drawn = edgeSteepness(
      [&](int x, int y) { return static_cast<double>(lum(big.at(x, y))); }, x0, y0, x1, y1);
  const double scaledUp =
      edgeSteepness([&](int x, int y) { return upscaled(small, x, y); }, x0, y0, x1, y1);
  EXPECT_GT(drawn, 1.5 * scaledUp) << "drawn " << drawn << ", scaled up " << scaledUp;
}

}  // namespace
