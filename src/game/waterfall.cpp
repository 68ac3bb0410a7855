/*
 * Keeps a CPU copy of the picture, scrolls it by one row or column in place and uploads the whole
 * buffer to the image.
 */
#include "game/waterfall.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {
constexpr std::size_t kPixelBytes = 4;
}  // namespace

waterfall newWaterfall(int w, int h) {
  // A zero or negative size is raised to 1, so the stride and the h - 1 row count in the scrolls
  // are never negative.
  w = std::max(w, 1), h = std::max(h, 1);
  waterfall wf{platform::Image(w, h), std::vector<std::uint8_t>(kPixelBytes * w * h), w, h};
  // The zeroed buffer is uploaded at once, so the image starts fully transparent.
  wf.img.upload(wf.buf);
  return wf;
}

void waterfall::reset() {
  std::ranges::fill(buf, 0);
  img.upload(buf);
}

void waterfall::push(std::span<const std::uint8_t> row) {
  scrollDown(row);
  show();
}

void waterfall::pushCol(std::span<const std::uint8_t> col) {
  scrollLeft(col);
  show();
}

void waterfall::show() {
  img.upload(buf);
}

void waterfall::scrollDown(std::span<const std::uint8_t> row) {
  const std::size_t stride = kPixelBytes * w;
  // The source and destination overlap, hence memmove; the bottom row falls off the end.
  std::memmove(buf.data() + stride, buf.data(), stride * (h - 1));
  std::memcpy(buf.data(), row.data(), std::min(row.size(), stride));
}

void waterfall::scrollLeft(std::span<const std::uint8_t> col) {
  const std::size_t stride = kPixelBytes * w;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* line = buf.data() + stride * y;
    // Each row moves left by one pixel and its first pixel is dropped.
    std::memmove(line, line + kPixelBytes, stride - kPixelBytes);
    // A column cut short leaves its missing rows with their last pixel.
    if (kPixelBytes * (y + 1) <= col.size())
      std::memcpy(line + stride - kPixelBytes, col.data() + kPixelBytes * y, kPixelBytes);
  }
}

void waterfall::draw(platform::Image& dst, platform::Filter filter, double x, double y, double dw,
                     double dh) const {
  dst.drawImage(img, {dw / w, dh / h, x, y}, filter);
}

}  // namespace game
