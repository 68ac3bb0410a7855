/*
 * Reads a screenshot back into a flat 8-bit RGBA buffer using libpng's simplified API. Its helpers
 * then answer pixel questions over inclusive rectangles: count applies a predicate to every pixel,
 * and meanOf averages a sparse grid.
 */
#include "shot.h"

#include <png.h>

namespace e2e {

Shot readPNG(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Shot shot;
  // A file that cannot be opened leaves the shot 0 by 0; width and height are set only after a
  // full decode succeeds.
  if (!png_image_begin_read_from_file(&image, file.c_str())) return shot;
  image.format = PNG_FORMAT_RGBA;
  shot.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr)) {
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
  }
  return shot;
}

int count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += test(s.at(x, y)) ? 1 : 0;
  return n;
}

Pixel meanOf(const Shot& s, int x0, int y0, int x1, int y1) {
  long r = 0, g = 0, b = 0, n = 0;
  // Steps by two both ways: the box 300..980 by 140..200 samples 341 by 31 pixels.
  for (int y = y0; y <= y1; y += 2)
    for (int x = x0; x <= x1; x += 2, ++n) {
      Pixel p = s.at(x, y);
      r += p.r, g += p.g, b += p.b;
    }
  return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

}  // namespace e2e
