// The A-scope: echo amplitude against range out to 3 km, mirrored about the
// centre line, with a sweeping cursor and the reverberation of own pings.
#include <algorithm>
#include <cmath>

#include "game/draw.h"
#include "game/instruments.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

constexpr int kBins = 360;
constexpr double kRangeM = 3000;
constexpr double kSweepFrames = 96;  // 1.6 s a sweep at 60 frames a second
constexpr double kGlowBins = 48;     // the trace glows this far behind the cursor
// A ping's burst lasts this long; its reverberation fades over the shorter time.
constexpr double kBurstS = 0.9, kReverbS = 0.7;
constexpr double kLeft = 292, kWidth = 720, kMid = 426, kGain = 281.52;
constexpr double kTop = 120, kBottom = 732, kTagLimit = 1012;

constexpr platform::Color kFill{2, 8, 4, 255};
constexpr platform::Color kLevelLine{40, 90, 55, 50}, kRangeLine{40, 90, 55, 70};
constexpr platform::Color kCentreLine{60, 130, 80, 120};
constexpr platform::Color kTraceHot{210, 255, 220, 255}, kTrace{70, 200, 110, 255};
constexpr platform::Color kCursor{150, 255, 170, 210};
constexpr platform::Color kSelLine{110, 230, 255, 150}, kTagBox{4, 14, 20, 220};

double rangeX(double metres) {
  return kLeft + metres / kRangeM * kWidth;
}

platform::Color traceColour(float level, double behindCursor) {
  platform::Color c = level > 0.55F ? kTraceHot : kTrace;
  if (behindCursor >= 0 && behindCursor < kGlowBins) {
    double s = 1 - behindCursor / kGlowBins;
    auto gain = [s](std::uint8_t v, double by) {
      return static_cast<std::uint8_t>(std::min(255.0, v + by * s));
    };
    c = {gain(c.r, 90), gain(c.g, 40), gain(c.b, 60), c.a};
  }
  return c;
}

// Level lines at quarters of full scale, range lines every 500 m and the centre line.
void drawGraticule(platform::Image& dst, const Text& text) {
  for (double v : {0.25, 0.5, 0.75})
    dst.line(kLeft, kMid - v * kGain, kLeft + kWidth, kMid - v * kGain, 1, kLevelLine, true);
  for (double r = 0; r <= kRangeM; r += 500) {
    dst.line(rangeX(r), kTop, rangeX(r), kBottom, 1, kRangeLine, true);
    text.top(dst, captionf("%.0f", r), palette::dim, rangeX(r) - 11, 736, 0.82);
  }
  dst.line(kLeft, kMid, kLeft + kWidth, kMid, 1, kCentreLine, true);
}

// The levels mirrored about the centre line, glowing behind the cursor, and the cursor.
void drawTrace(platform::Image& dst, std::span<const float> levels, double cursor) {
  auto level = [&](int i) { return std::clamp(levels[i], 0.0F, 1.0F); };
  for (int j = 1; j < kBins; ++j) {
    platform::Color c = traceColour(levels[j], kBins * cursor - j);
    double x0 = kLeft + (j - 1) * kWidth / kBins, x1 = kLeft + j * kWidth / kBins;
    double h0 = level(j - 1) * kGain, h1 = level(j) * kGain;
    dst.line(x0, kMid - h0, x1, kMid - h1, 1.4, c, true);
    dst.line(x0, kMid + h0, x1, kMid + h1, 1.4, c, true);
  }
  double cx = kLeft + kWidth * cursor;
  dst.line(cx, kTop, cx, kBottom, 1.5, kCursor, true);
}

// A line at the designated contact's range and its tag at the top.
void drawSelection(platform::Image& dst, const Text& text, const sim::Contact& sel) {
  double x = rangeX(sel.Range);
  dst.line(x, kTop, x, kBottom, 1, kSelLine, true);
  std::string_view name = sel.PlotLabel();
  caption tag = name.empty() ? captionf("SEL %.0fm", sel.Range)
                             : captionf("SEL %.*s %.0fm", static_cast<int>(name.size()),
                                        name.data(), sel.Range);
  double width = 5.6 * tag.n;
  double left = flipLeft(x, 7, width, kTagLimit);
  dst.fillRect(left - 2, 122, width + 4, 13, kTagBox);
  text.top(dst, tag, palette::cyan, left, 123, 0.85);
}

}  // namespace

std::string_view aScopeEmptyNote(int inside, int beyond, bool under, double knots) {
  if (inside > 0) return "";
  if (beyond > 0) return "NO CONTACTS INSIDE 3.0 KM";
  return organicEmptyNote(under, knots);
}

// This frame's range bins: noise, a ping's reverberation and the echoes of
// the contacts inside the range; then the cursor moves on.
void AScopeView::advance(const sim::World& w, const FrameCtx& ctx) {
  if (!w.Player) return;
  asLevels.resize(kBins);
  for (int i = 0; i < kBins; ++i)
    asLevels[i] = static_cast<float>(
        0.02 + 0.035 * (hashNoise(1.7 * i, 0.9 * ctx.tick) + hashNoise(0.5 * i, 0.55 * ctx.tick)));
  const bool burst = ctx.pingAt > 0 && w.T - ctx.pingAt < kBurstS;
  if (burst) {
    double m = std::clamp(1 - (w.T - ctx.pingAt) / kReverbS, 0.0, 1.0);
    for (int i = 0; i < kBins; ++i)
      asLevels[i] += static_cast<float>(m * m * std::exp(-16.0 * i / kBins));
  }
  for (const sim::Contact& c : plottable(w)) {
    if (c.Range > kRangeM) continue;
    double q = c.Range / kRangeM;
    double amp = (0.35 + 0.65 * std::clamp(1 - q, 0.0, 1.0)) * c.Quality;
    if (burst) amp = std::clamp(1.5 * amp, 0.0, 1.0);
    double b = std::trunc(std::clamp(q, 0.0, 1.0) * (kBins - 1));
    addGauss(asLevels, b, 1.6, amp);
    addGauss(asLevels, b + 3, 2.2, 0.28 * amp);
    addGauss(asLevels, b + 6, 3, 0.14 * amp);
  }
  asCursor += 1 / kSweepFrames;
  if (asCursor >= 1) asCursor -= 1;
}

void AScopeView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  text.top(dst, "ACTIVE A-SCOPE · ORGANIC", palette::green, 262, 80, 1.2);
  if (w.pinging())
    text.top(dst, "◉ ACTIVE PING · ECHO SWEEP LIVE", palette::cyan, 796, 80, 1);
  else
    text.top(dst, "PASSIVE SWEEP · NO TX", palette::dim, 796, 80, 1);
  drawGraticule(dst, text);
  if (!asLevels.empty()) drawTrace(dst, asLevels, asCursor);
  if (const sim::Contact* sel = selectedPlottable(w); sel && sel->Range <= kRangeM)
    drawSelection(dst, text, *sel);
  const rangeCount n = countByRange(w, kRangeM);
  std::string_view note = aScopeEmptyNote(n.inside, n.beyond, underLayer(w), ownKnots(w));
  if (!note.empty()) text.centered(dst, note, palette::amber, 652, 418, 1);
  viewFooter(text, dst, captionf("RANGE 0–%.0f M   GAIN AUTO   SWEEP %.1fs", kRangeM, 1.6),
             palette::cyan, 0.92);
}

}  // namespace game
