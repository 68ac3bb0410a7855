/*
 * Tests text measurement and drawing through FontSource and its per-size Faces, using a DejaVu
 * Sans Mono file read once per suite. They check that advance widths grow with length and size,
 * that faces are cached per size, and that UTF-8 is measured per character, malformed bytes
 * included. They also check that tinted glyphs stay inside the text box and that data which is no
 * font is rejected.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/platform.h"

namespace platform {
namespace {

// If the file cannot be opened, the iterators read nothing and the result is an empty vector.
std::vector<std::uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Text : public ::testing::Test {
 protected:
  // Runs before any test in the suite, so ttf points at the bytes by the time each fixture builds
  // its FontSource from them.
  static void SetUpTestSuite() {
    ttf = new std::vector<std::uint8_t>(
        readFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
  }
  static void TearDownTestSuite() { delete ttf; }
  static std::vector<std::uint8_t>* ttf;
  // Built anew for each test from the suite's shared bytes.
  FontSource font{*ttf};
};
std::vector<std::uint8_t>* Text::ttf = nullptr;

TEST_F(Text, AdvanceGrowsWithLengthAndSize) {
  const Face& small = font.face(12);
  const Face& big = font.face(24);
  EXPECT_EQ(small.advance(""), 0);
  EXPECT_GT(small.advance("A"), 0);
  EXPECT_LT(small.advance("A"), small.advance("AB"));
  EXPECT_LT(small.advance("AB"), small.advance("ABC"));
  EXPECT_LT(small.advance("ABC"), big.advance("ABC"));
  EXPECT_GT(small.height(), 0);
  EXPECT_GT(small.ascent(), 0);
  EXPECT_LT(small.ascent(), small.height());
  EXPECT_LT(small.height(), big.height());
}

TEST_F(Text, FacesAreCachedPerSize) {
  EXPECT_EQ(&font.face(13), &font.face(13));
  EXPECT_NE(&font.face(13), &font.face(13.5));
  EXPECT_THROW(font.face(0), std::invalid_argument);
}

// In a monospaced face every character, one byte or three, is one cell wide.
TEST_F(Text, MeasuresUtf8ByCharacter) {
  const Face& face = font.face(16);
  const double cell = face.advance("A");
  EXPECT_DOUBLE_EQ(face.advance("\u2014"), cell);        // em dash
  EXPECT_DOUBLE_EQ(face.advance("12\u00B0"), 3 * cell);  // degree sign
}

// Malformed UTF-8 must neither throw nor leave the face broken for good text.
TEST_F(Text, SurvivesMalformedUtf8) {
  const Face& face = font.face(16);
  const double cell = face.advance("A");
  // The stray byte counts as one cell, so "A\xff" is two cells wide.
  EXPECT_DOUBLE_EQ(face.advance("A\xff"), 2 * cell);
  EXPECT_DOUBLE_EQ(face.advance("\xe2\x80"), 2 * cell);  // truncated em dash, byte by byte
  Image image(40, 30);
  face.draw(image, "\xc0\xaf", 0, 0, {255, 255, 255, 255});
  // Measuring good text after drawing the bad input shows the face still works.
  EXPECT_DOUBLE_EQ(face.advance("AB"), 2 * cell);
}

TEST_F(Text, DrawsTintedGlyphsInsideTheTextBox) {
  const Face& face = font.face(20);
  const Color tint{0, 200, 0, 255};
  const double x = 10, y = 6;
  const char* text = "W\u2014\u00B0";
  Image image(120, 60);
  image.fill({0, 0, 0, 255});
  face.draw(image, text, x, y, tint);

  int inked = 0, fullyTinted = 0;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      const Color c = image.pixel(px, py);
      // The background is black, so a pixel with no green is untouched and skipped.
      if (c.g == 0) continue;
      ++inked;
      fullyTinted += c == tint;
      EXPECT_EQ(c.r, 0);
      EXPECT_EQ(c.b, 0);
      // Allows ink one pixel left of the pen position.
      EXPECT_GE(px, x - 1);
      EXPECT_LE(px, x + face.advance(text));
      EXPECT_GE(py, y);
      EXPECT_LE(py, y + face.height());
    }
  EXPECT_GT(fullyTinted, 0);
  // Each of the three characters leaves ink in its own cell.
  const double cell = face.advance("W");
  for (int i = 0; i < 3; ++i) {
    bool any = false;
    // Cell i spans int(x + i*cell) up to int(x + (i+1)*cell); with x = 10, character 0 starts at
    // pixel 10.
    for (int px = int(x + i * cell); px < int(x + (i + 1) * cell); ++px)
      for (int py = 0; py < image.height(); ++py) any |= image.pixel(px, py).g > 0;
    EXPECT_TRUE(any) << "character " << i;
  }
  EXPECT_GT(inked, 0);
}

TEST(FontSource, RejectsDataThatIsNoFont) {
  const auto ttf = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  // The inputs are empty data, 4096 repeated bytes, and a real font cut to its first 64 bytes.
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      std::vector<std::uint8_t>(4096, 0x5a),
      std::vector<std::uint8_t>(ttf.begin(), ttf.begin() + 64),
  };
  for (const auto& data : bad) EXPECT_THROW(FontSource{data}, std::runtime_error) << data.size();
}

}  // namespace
}  // namespace platform
