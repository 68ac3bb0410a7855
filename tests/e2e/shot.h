// Screenshots the program wrote, read back for pixel checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace e2e {

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator==(const Pixel&) const = default;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Pixel at(int x, int y) const {
    const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
  }
};

// The PNG as 8-bit RGBA; an empty shot when it cannot be read.
Shot readPNG(const std::filesystem::path& file);

// How many pixels of the rectangle (x0, y0)-(x1, y1) pass the test.
int count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test);
// The mean colour of the rectangle, sampled every second pixel both ways.
Pixel meanOf(const Shot& s, int x0, int y0, int x1, int y1);
inline int lum(Pixel p) {
  return p.r + p.g + p.b;
}

// Cyan (64, 224, 255) and amber (255, 180, 46), also where a one-pixel line
// or a glyph's edge covers only part of a pixel over the dark view.
inline bool partCyan(Pixel p) {
  return p.g > 90 && p.b > 110 && p.r < 80;
}
inline bool partAmber(Pixel p) {
  return p.r > 110 && p.g > 70 && p.b < 60;
}
// The route legs' amber (255, 210, 90), also where a dash covers part of a pixel.
inline bool legAmber(Pixel p) {
  return p.r > 120 && p.g > 100 && p.b < p.g - 30;
}
inline bool partGreen(Pixel p) {
  return p.g > 120 && p.g > p.r + 40 && p.g > p.b + 20;
}
// The dim caption colour (120, 160, 185) blended toward a dark background.
inline bool partDim(Pixel p) {
  return p.b > 60 && p.g > 50 && p.b > p.g && p.g > p.r;
}

}  // namespace e2e
