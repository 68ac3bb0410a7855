/*
 * Checks encodePNG's header bytes: the PNG signature, then IHDR with big-endian width and height,
 * bit depth 8 and colour type 6. It also checks that IEND ends the stream, for both a translucent
 * and an opaque fill.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

// PNG stores its length and size fields as big-endian 32-bit numbers.
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The signature, then the IHDR chunk: length, type, width, height, bit depth,
// colour type.
TEST(EncodePNG, WritesEightBitRgbaOfTheImageSize) {
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Even a fully opaque fill must still be written as RGBA.
  for (Color fill : {Color{10, 20, 30, 128}, Color{10, 20, 30, 255}}) {
    Image image(37, 5);
    image.fill(fill);
    const auto png = encodePNG(image);
    // 33 bytes are 8 of signature plus the 25-byte IHDR chunk: length, type, 13 data bytes and
    // CRC.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(bigEndian32(png.data() + 16), 37u);
    EXPECT_EQ(bigEndian32(png.data() + 20), 5u);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA, alpha " << int(fill.a);
    // IEND's type sits eight bytes from the end, followed only by its four-byte CRC.
    EXPECT_EQ(std::memcmp(png.data() + png.size() - 8, "IEND", 4), 0);
  }
}

}  // namespace
}  // namespace platform
