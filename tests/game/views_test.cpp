// The instrument views' helpers with a formula, and the waterfall buffer
// that scrolls by exactly one row or one column per call.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "game/view.h"
#include "game/waterfall.h"
#include "sim/world.h"

namespace game {
namespace {

using sim::Kind;

// wrapDeg maps into (-180, 180]. Both 180 and -180 give 180, 181 becomes -179, and 359 becomes -1.
TEST(ViewFrame, WrapDegreesIntoTheHalfOpenCircle) {
  struct Case {
    double in, out;
  } cases[] = {{180, 180},  {-180, 180}, {540, 180}, {-540, 180}, {-181, 179},
               {181, -179}, {0, 0},      {359, -1},  {-90, -90}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(wrapDeg(in), out) << in;
}

TEST(ViewFrame, CursorInGameIncludesTheRightAndBottomEdges) {
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{248, 64, true},    {1032, 774, true},  {1032.9, 774.9, true}, {247.9, 400, false},
               {1033, 400, false}, {640, 63.9, false}, {640, 775, false},     {640, 433, true}};
  for (auto [x, y, inside] : cases) {
    platform::InputState in;
    in.mouseX = x, in.mouseY = y;
    EXPECT_EQ(cursorInGame(in), inside) << x << "," << y;
  }
}

// Equal inputs give equal values, and each of the 500 samples falls in [0, 1).
TEST(ViewFrame, HashNoiseIsDeterministicAndInTheUnitInterval) {
  EXPECT_EQ(hashNoise(1.3, 0.7), hashNoise(1.3, 0.7));
  EXPECT_NE(hashNoise(1.3, 0.7), hashNoise(2.6, 0.7));
  for (int i = 0; i < 500; ++i) {
    double n = hashNoise(1.3 * i, 0.7 * (i % 17));
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 1);
  }
}

TEST(ViewFrame, LabelsFlipLeftAtTheEdgeAndAFifthOverlapIsDropped) {
  // The label goes right of the anchor while anchor + 7 + 50 fits under 998 (900 gives 907).
  // Otherwise it flips left to anchor - 7 - 50 (950 gives 893).
  EXPECT_EQ(flipLeft(900, 7, 50, 998), 907);
  EXPECT_EQ(flipLeft(950, 7, 50, 998), 893);  // 950 + 7 + 50 would pass 998
  labelRows rows;
  // Four 60 px labels starting 1 px apart overlap each other, so they take rows 0 to 3, and a
  // fifth gets -1. A label starting at 562 clears the first label's 500 to 560, so row 0 is
  // reused.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rows.place(500 + k, 60), k);
  EXPECT_EQ(rows.place(504, 60), -1);
  EXPECT_EQ(rows.place(562, 30), 0);  // 2 px after the first label's end
}

TEST(SonarView, BearingsMapToColumnsWithTheBowInTheMiddle) {
  EXPECT_DOUBLE_EQ(sonarX(sonarColumn(0)), 640);
  // -180 is wrapped to 180 first, which draws at column 255, while raw -180 gives column 0.
  EXPECT_DOUBLE_EQ(sonarColumn(wrapDeg(-180)), 255);  // dead astern draws at the right edge
  EXPECT_DOUBLE_EQ(sonarColumn(-180), 0);
  sim::World w;
  sim::Entity own;
  own.Kind = Kind::Player;
  own.Pos = {119.3, 12.2};
  own.Heading = sim::kPi / 2;  // north
  w.Player = &w.Add(own);
  // With the heading north, a point 1 km east reads +90, one 1 km west reads -90, and one 1 km
  // south reads 180.
  EXPECT_NEAR(sonarRelDeg(w, sim::Shift(own.Pos, 1000, 0)), 90, 1e-6);
  EXPECT_NEAR(sonarRelDeg(w, sim::Shift(own.Pos, -1000, 0)), -90, 1e-6);
  EXPECT_NEAR(sonarRelDeg(w, sim::Shift(own.Pos, 0, -1000)), 180, 1e-6);
}

TEST(Sonar3DView, ContactMarksAndStatus) {
  sim::Contact c;
  c.Kind = Kind::Merchant;
  EXPECT_EQ(sonar3DContactMark(c).colr, (platform::Color{170, 180, 192, 255}));
  c.Kind = Kind::Corvette;
  EXPECT_EQ(sonar3DContactMark(c).colr, (platform::Color{255, 96, 84, 255}));
  EXPECT_EQ(sonar3DContactMark(c).label, "CORVETTE");
  c.Kind = Kind::Drone;
  EXPECT_EQ(sonar3DContactMark(c).colr, (platform::Color{255, 180, 46, 255}));
  c.Friendly = true;
  EXPECT_EQ(sonar3DContactMark(c).colr, (platform::Color{90, 185, 240, 255}));
  // The depth reads in whole metres rounded up, as every depth readout does.
  EXPECT_EQ(std::string_view(sonar3DStatus(sim::kPi / 2, 61.2)),
            "HDG 000°   DEPTH 62m   VOL 3.2 KM");
  // The heading is in radians from east: pi/2 reads as 000 and 0 reads as 090.
  EXPECT_EQ(std::string_view(sonar3DStatus(0, 200)), "HDG 090°   DEPTH 200m   VOL 3.2 KM");
}

TEST(TrackOverlay, StepThinsTheTrackAtSmallScales) {
  // Spans up to 80 000 m keep every track point. Just past that every fourth point is kept, and
  // past 400 000 m every sixteenth.
  EXPECT_EQ(trackStep(3400), 1);
  EXPECT_EQ(trackStep(80'000), 1);
  EXPECT_EQ(trackStep(80'001), 4);
  EXPECT_EQ(trackStep(400'001), 16);
}

TEST(RFView, TagBearingsWrapToWholeDegreesClockwise) {
  const sim::Vec2 own{119.3, 12.2};
  const double north = sim::kPi / 2;
  struct Case {
    double east, northM, heading;
    int brg;
  } cases[] = {
      {0, 1000, north, 0},     // dead ahead
      {-5, 1000, north, 359},  // a hair to port
      {1000, 0, north, 90},    // starboard beam
      {0, -1000, north, 180},  // astern
      {1000, 0, 0, 0},         // ahead of a boat heading east
  };
  // The bearing is in whole degrees clockwise from the bow in [0, 360). A point 5 m to port at
  // 1000 m is a fraction of a degree negative and wraps to 359.
  for (auto [e, n, heading, brg] : cases)
    EXPECT_EQ(rfTagBrg(heading, own, sim::Shift(own, e, n)), brg) << e << "," << n;
}

TEST(RFView, ClassTableAndColourBands) {
  EXPECT_EQ(rfClassOf(1).name, "AIR-SEARCH");
  EXPECT_EQ(rfClassOf(3).ghz, 15.8);
  EXPECT_EQ(rfClassOf(4).ghz, 0.42);
  // Class 9 has no entry and reads UNKNOWN, while class 0 carries 9.4 GHz.
  EXPECT_EQ(rfClassOf(9).name, "UNKNOWN");
  EXPECT_EQ(rfClassOf(0).ghz, 9.4);
  std::vector<float> r(16), g(16), b(16);
  // The colour lands in bin 8 and leaves bin 0 at zero.
  addColor(r, g, b, 8, 1, 100, 50, 10);
  EXPECT_FLOAT_EQ(r[8], 100);
  EXPECT_FLOAT_EQ(g[8], 50);
  EXPECT_FLOAT_EQ(b[8], 10);
  EXPECT_FLOAT_EQ(r[0], 0);
}

TEST(Scopes, BlipDirectionsAndSweepAngles) {
  struct Case {
    double brg, x, y, sweep;
  } cases[] = {
      {0, 0, -1, 0},
      {90, 1, 0, sim::kPi / 2},
      {180, 0, 1, sim::kPi},
      {-90, -1, 0, 1.5 * sim::kPi},
  };
  for (auto [brg, x, y, sweep] : cases) {
    // Ahead points up the screen as (0, -1). The sweep angle runs clockwise from ahead in radians,
    // so -90 gives 1.5 pi.
    sim::Vec2 u = cScopeBlip(brg);
    EXPECT_NEAR(u.X, x, 1e-12) << brg;
    EXPECT_NEAR(u.Y, y, 1e-12) << brg;
    EXPECT_NEAR(cScopeSweepAngle(brg), sweep, 1e-12) << brg;
  }
  // A bearing a hair below zero still yields a non-negative angle, and 359.999 stays below 2 pi.
  EXPECT_GE(cScopeSweepAngle(-1e-12), 0);
  EXPECT_LT(cScopeSweepAngle(359.999), 2 * sim::kPi);
}

TEST(Scopes, EmptyNotesExplainWhyNothingShows) {
  struct Case {
    int inside, beyond;
    bool under;
    double knots;
    std::string_view note;
  } cases[] = {
      {1, 3, true, 25, ""},
      {0, 1, true, 25, "NO CONTACTS INSIDE 3.0 KM"},
      {0, 0, true, 25, "BELOW THE LAYER · DEEP SHADOW"},
      {0, 0, false, 18.5, "TOO FAST · SELF-NOISE MASKING"},
      {0, 0, false, 18, "NO ORGANIC CONTACTS"},
  };
  // Any contact inside gives no note. With none inside, the checks go in order: contacts beyond,
  // then under the layer, then speed, where 18.5 knots masks and 18 does not.
  for (auto [inside, beyond, under, knots, note] : cases)
    EXPECT_EQ(aScopeEmptyNote(inside, beyond, under, knots), note) << note;
}

TEST(LofarView, TonalsRiseWithSpeed) {
  const double tenKnots = 10 / sim::kKnotsPerMPS;
  struct Case {
    sim::Kind kind;
    double speed, hz;
    std::string_view caption;
  } cases[] = {
      {Kind::Merchant, 0, 34, "34Hz"},
      {Kind::Merchant, tenKnots, 55, "55Hz"},
      {Kind::Corvette, tenKnots, 105, "105Hz"},
      {Kind::Corvette, 30 / sim::kKnotsPerMPS, 195, "195Hz"},
      {Kind::Drone, 0, 60, "60Hz"},
  };
  for (auto [kind, speed, hz, text] : cases) {
    sim::Contact c;
    c.Kind = kind;
    // Velocity is set due north, so the speed is its whole magnitude. The tonal climbs with speed:
    // a merchant goes from 34 to 55 Hz at ten knots, and a corvette from 105 at ten to 195 at
    // thirty.
    c.Vel = {0, speed};
    EXPECT_NEAR(lofarTonalHz(c), hz, 1e-9) << text;
    EXPECT_EQ(std::string_view(lofarHzCaption(c)), text);
  }
  // Row 0 is the top at 800 Hz and row 159 is the bottom at 0 Hz.
  EXPECT_DOUBLE_EQ(lofarRow(800), 0);
  EXPECT_DOUBLE_EQ(lofarRow(0), 159);
  EXPECT_DOUBLE_EQ(lofarRow(860), 0);  // a cavitation band above the band sits in the top row
}

TEST(BottomView, ClearanceColoursAndRelief) {
  // 12 m of clearance is where red turns to amber.
  EXPECT_EQ(clearanceColour(11.9), (platform::Color{255, 70, 70, 255}));
  EXPECT_EQ(clearanceColour(12), (platform::Color{255, 180, 46, 255}));
  EXPECT_EQ(clearanceColour(30), (platform::Color{60, 255, 150, 255}));
  EXPECT_EQ(bathRelief(100, 100, 10), (RGB{66, 158, 96}));  // shallowest: the first stop
  EXPECT_EQ(bathRelief(145, 100, 10), (RGB{16, 38, 84}));   // a span under 45 m counts as 45
}

TEST(Captions, FormatInPlaceAndCutWhatDoesNotFit) {
  EXPECT_EQ(std::string_view(captionf("%d EMITTER%s", 1, "")), "1 EMITTER");
  std::string longText(300, 'x');
  caption c = captionf("%s", longText.c_str());
  // A text longer than the caption's buffer is cut to fill it, leaving one byte for the
  // terminator.
  EXPECT_EQ(c.n, c.s.size() - 1);
}

// ---- The waterfall buffer.

// n opaque grey pixels of level v.
std::vector<std::uint8_t> pixels(int n, std::uint8_t v) {
  // Four bytes per pixel, all channels set to v except alpha at 255.
  std::vector<std::uint8_t> px(4 * n, v);
  for (int i = 0; i < n; ++i) px[4 * i + 3] = 255;
  return px;
}

TEST(Waterfall, ZeroOrNegativeSizesGiveOnePixel) {
  // Sizes of zero or below are clamped to 1 by 1, which is one four-byte pixel.
  waterfall wf = newWaterfall(0, -5);
  EXPECT_EQ(wf.w, 1);
  EXPECT_EQ(wf.h, 1);
  EXPECT_EQ(wf.buf.size(), 4u);
  EXPECT_EQ(wf.img.width(), 1);
}

TEST(Waterfall, PushScrollsOneRowDownWithTheNewestOnTop) {
  waterfall wf = newWaterfall(3, 4);
  for (std::uint8_t v : {10, 20, 30}) wf.push(pixels(3, v));
  // A 3-pixel row is 12 bytes. After 10, 20 and 30 the newest is on top, and the fourth row, never
  // reached, stays 0.
  const std::size_t row = 12;
  EXPECT_EQ(wf.buf[0], 30);
  EXPECT_EQ(wf.buf[row], 20);
  EXPECT_EQ(wf.buf[2 * row], 10);
  EXPECT_EQ(wf.buf[3 * row], 0);
  EXPECT_EQ(wf.img.pixel(0, 0), (platform::Color{30, 30, 30, 255}));  // uploaded whole
  // A short row changes only its leading bytes; the rest keeps the old top row.
  wf.push(std::vector<std::uint8_t>(4, 99));
  EXPECT_EQ(wf.buf[0], 99);
  EXPECT_EQ(wf.buf[4], 30);
  EXPECT_EQ(wf.buf[row], 30);
  // reset zeroes the buffer and the uploaded image, alpha included.
  wf.reset();
  EXPECT_TRUE(std::ranges::all_of(wf.buf, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(wf.img.pixel(0, 0).a, 0);
}

TEST(Waterfall, PushColScrollsOneColumnLeftWithTheNewestOnTheRight) {
  waterfall wf = newWaterfall(4, 2);
  for (std::uint8_t v : {10, 20}) wf.pushCol(pixels(2, v));
  // A 4-pixel row is 16 bytes and column x starts at byte 4x. Each row holds 20 at x 3, 10 at x 2
  // and 0 at x 1.
  const std::size_t row = 16;
  for (std::size_t y : {std::size_t{0}, row}) {
    EXPECT_EQ(wf.buf[y + 12], 20);  // newest at the right
    EXPECT_EQ(wf.buf[y + 8], 10);
    EXPECT_EQ(wf.buf[y + 4], 0);
  }
  EXPECT_EQ(wf.img.pixel(3, 1).r, 20);
}

}  // namespace
}  // namespace game
