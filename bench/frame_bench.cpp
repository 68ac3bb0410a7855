// One full frame of the kind the game draws: clear the 1280 x 800 screen,
// a few hundred vector primitives and a HUD's worth of short texts, then the
// copy into a screen-sized buffer that stands for the texture upload.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/platform.h"

namespace {

using platform::Color;
using platform::Image;

constexpr int kWidth = 1280, kHeight = 800;

// Reads the whole font file into memory; if the file cannot be opened, the stream iterators meet
// at once and an empty vector is returned.
std::vector<std::uint8_t> dejaVuSansMono() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the circles depend on `frame`, through the phase of their x position; the rectangles,
// spokes and islands are the same every frame.
void drawShapes(Image& screen, int frame) {
  const Color amber{255, 176, 0, 255}, cyan{0, 220, 255, 200}, land{40, 70, 40, 255};
  for (int i = 0; i < 80; ++i)
    screen.fillRect(20 + (i % 20) * 60, 40 + (i / 20) * 150, 40, 12, {20, 40, 60, 255});
  for (int i = 0; i < 60; ++i)
    screen.strokeRect(30 + (i % 12) * 100, 60 + (i / 12) * 140, 80, 50, 1, amber);
  for (int i = 0; i < 80; ++i) {
    const double x = 640 + 400 * std::cos(i * 0.37 + frame * 0.01);
    const double y = 400 + 300 * std::sin(i * 0.53);
    screen.fillCircle(x, y, 3 + i % 5, cyan);
    screen.strokeCircle(x, y, 8 + i % 7, 1.2, amber);
  }
  for (int i = 0; i < 120; ++i) {
    const double a = i * 0.052;
    // 120 spokes stepped 0.052 rad apart sweep about 6.24 rad, nearly a full turn round the
    // centre.
    screen.line(640, 400, 640 + 380 * std::cos(a), 400 + 380 * std::sin(a), 1, cyan, true);
  }
  for (int i = 0; i < 20; ++i) {
    std::vector<double> coast;
    for (int k = 0; k < 24; ++k) {
      // Each island is a 24-gon whose radius wobbles between 18 and 42 px, centred 55 px apart
      // along y 650.
      const double a = k * 2 * 3.14159265 / 24, r = 30 + 12 * std::sin(k * 1.7 + i);
      coast.insert(coast.end(), {100 + i * 55 + r * std::cos(a), 650 + r * std::sin(a)});
    }
    screen.fillPolygon(coast, land, true);
  }
}

void drawTexts(Image& screen, const platform::Face& small, const platform::Face& big, int frame) {
  char text[64];
  for (int i = 0; i < 56; ++i) {
    // Bearing wraps at 360 and range runs 0.0 to 39.9 km: for i 5, frame 0 the text reads BRG
    // 185°, RNG 6.5 KM.
    std::snprintf(text, sizeof text, "BRG %03d\u00B0 RNG %4.1f KM", (i * 37 + frame) % 360,
                  0.1 * (i * 13 % 400));
    small.draw(screen, text, 16 + (i % 4) * 310, 20 + (i / 4) * 52, {120, 255, 160, 255});
  }
  for (const char* title : {"TACTICAL", "SONAR \u2014 PASSIVE", "QUOTA 3/5", "WAR"})
    big.draw(screen, title, 500, 700 + 20 * (title[0] % 4), {255, 200, 0, 255});
}

// The screen, the HUD's two faces and the upload buffer of one frame.
struct FrameKit {
  // Members initialise in declaration order, so the bytes must come before the font and the font
  // before its faces.
  std::vector<std::uint8_t> ttf = dejaVuSansMono();
  platform::FontSource font{ttf};
  const platform::Face& small = font.face(13);
  const platform::Face& big = font.face(20);
  Image screen{kWidth, kHeight};
  // Four bytes a pixel: 1280 × 800 × 4 = 4,096,000 bytes, which the pixels copied in copyOut must
  // not exceed.
  std::vector<std::uint8_t> upload = std::vector<std::uint8_t>(kWidth * kHeight * 4);

  void clear() { screen.fill({0, 10, 20, 255}); }
  void copyOut() {
    const auto pixels = screen.readPixels();
    std::copy(pixels.begin(), pixels.end(), upload.begin());
    benchmark::DoNotOptimize(upload.data());
  }
};

void BM_Frame(benchmark::State& state) {
  FrameKit kit;
  int frame = 0;
  for (auto _ : state) {
    kit.clear();
    drawShapes(kit.screen, frame);
    drawTexts(kit.screen, kit.small, kit.big, frame);
    kit.copyOut();
    ++frame;
  }
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// The parts of a frame on their own, to see where its time goes.
void BM_ClearAndCopyOut(benchmark::State& state) {
  FrameKit kit;
  for (auto _ : state) {
    kit.clear();
    kit.copyOut();
  }
}
BENCHMARK(BM_ClearAndCopyOut)->Unit(benchmark::kMillisecond);

void BM_Shapes(benchmark::State& state) {
  FrameKit kit;
  int frame = 0;
  // The screen is not cleared between iterations, so each pass draws over the last.
  for (auto _ : state) drawShapes(kit.screen, frame++);
}
BENCHMARK(BM_Shapes)->Unit(benchmark::kMillisecond);

void BM_Texts(benchmark::State& state) {
  FrameKit kit;
  int frame = 0;
  for (auto _ : state) drawTexts(kit.screen, kit.small, kit.big, frame++);
}
BENCHMARK(BM_Texts)->Unit(benchmark::kMillisecond);

}  // namespace
