// A small scrolling picture for the waterfall displays: the CPU keeps the
// RGBA bytes, every change scrolls them by one row or one column and uploads
// the whole buffer into the image, which the view draws stretched.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace game {

struct waterfall {
  platform::Image img;
  std::vector<std::uint8_t> buf;  // w * h RGBA pixels, rows top to bottom
  int w = 1, h = 1;

  // Transparent black everywhere.
  void reset();
  // Scrolls down one row; the first min(row size, 4w) bytes become the top row.
  void push(std::span<const std::uint8_t> row);
  // Scrolls left one pixel; pixel y of the column (4 bytes at 4y) becomes the
  // last pixel of row y. The column holds at least 4h bytes.
  void pushCol(std::span<const std::uint8_t> col);
  // As push and pushCol, but the picture keeps its old pixels until show():
  // a whole history is written at the cost of one upload.
  void scrollDown(std::span<const std::uint8_t> row);
  void scrollLeft(std::span<const std::uint8_t> col);
  void show();
  // The picture stretched to the rectangle (x, y, dw, dh).
  void draw(platform::Image& dst, platform::Filter filter, double x, double y, double dw,
            double dh) const;
};

// A zeroed waterfall of at least 1 x 1 pixels.
waterfall newWaterfall(int w, int h);

}  // namespace game
