// Screenshots the program wrote, read back for pixel checks.
#pragma once

#include <cstdint>
#include <filesystem>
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

}  // namespace e2e
