// The LOFAR gram: frequency from 0 Hz at the bottom to 800 Hz at the top
// against time running to the right, one column per drawn frame, with every
// contact's tonal line and the own shaft line.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/draw.h"
#include "game/instruments.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

constexpr int kCols = 256, kRows = 160;
constexpr double kTopHz = 800;
constexpr double kBandRangeM = 3400;
// The gram on screen.
constexpr double kWFX = 288, kWFY = 114, kWFW = 726, kWFH = 626;
constexpr double kCaptionGap = 13;
constexpr double kLastCaptionY = 728;  // captions end above the time axis's label

constexpr std::array<RampStop, 5> kLofarRamp{{{0, 2, 8, 9},
                                              {0.25, 10, 66, 40},
                                              {0.55, 44, 178, 92},
                                              {0.8, 162, 246, 142},
                                              {1, 250, 255, 240}}};
constexpr platform::Color kFill{2, 6, 8, 255};
constexpr platform::Color kWFEdge{70, 130, 160, 120};
constexpr platform::Color kGridLine{60, 110, 140, 50};
constexpr platform::Color kCorvette{255, 96, 84, 255}, kOther{190, 200, 215, 255};

double knots(const sim::Contact& c) {
  return sim::kKnotsPerMPS * c.Vel.Len();
}

double rowY(double row) {
  return kWFY + row / (kRows - 1) * kWFH;
}

// Low frequencies are louder: the weight of row i, 1 at 800 Hz rising toward 0 Hz.
double lowWeight(int i, double base) {
  return base + (1 - base) * (1 - static_cast<double>(i) / kRows);
}

void addTonals(std::span<float> levels, const sim::Contact& c) {
  const double amp = lofarSignal(c);
  for (const lofarLine& line : lofarLines(c))
    if (line.weight > 0) addGauss(levels, lofarRow(line.hz), line.widthRows, line.weight * amp);
}

std::string_view lofarEmptyNote(bool under, double v) {
  if (under) return "BELOW THE LAYER · OWN SHIP ONLY";
  if (v > kMaskingKnots) return "TOO FAST · OWN SHIP ONLY";
  return "NO CONTACTS · OWN SHIP ONLY";
}

// The gram's edge, a line every 200 Hz and the axis captions.
void drawFrequencyScale(platform::Image& dst, const Text& text) {
  dst.strokeRect(kWFX, kWFY, kWFW, kWFH, 1, kWFEdge);
  for (double hz = 0; hz <= kTopHz; hz += 200) {
    double y = rowY(lofarRow(hz));
    dst.line(kWFX, y, kWFX + kWFW, y, 1, kGridLine, true);
    text.top(dst, captionf("%.0f", hz), palette::dim, 256, y - 6, 0.82);
  }
  text.top(dst, "Hz", palette::dim, 256, 100, 0.82);
  text.top(dst, "TIME →", palette::dim, 968, 744, 0.82);
}

// A line's marker at the right edge and, where it was placed, its caption.
void drawTrack(platform::Image& dst, const Text& text, const trackT& t) {
  const sim::Contact& c = *t.ct;
  platform::Color colr = contactMark(c, kCorvette, kOther);
  double y = rowY(t.bin);
  const std::array<double, 6> tri{1006, y - 4, 1014, y, 1006, y + 4};
  fillPoly(dst, tri, colr, true);
  if (!t.placed) return;
  caption hz = lofarHzCaption(c);
  std::string_view name = c.PlotLabel();
  caption label = sim::IsHull(c.Kind) && !name.empty()
                      ? captionf("%.*s %.*s %.0fk", static_cast<int>(name.size()), name.data(),
                                 static_cast<int>(hz.n), hz.s.data(), knots(c))
                      : captionf("%.*s %.0fk", static_cast<int>(hz.n), hz.s.data(), knots(c));
  text.top(dst, label, colr, std::max(kWFX, 1004 - text.width(label, 0.8)), t.captionY, 0.8);
}

}  // namespace

double lofarTonalHz(const sim::Contact& c) {
  return c.Kind == sim::Kind::Merchant ? 34 + 2.1 * knots(c) : 60 + 4.5 * knots(c);
}

lofarLineSet lofarLines(const sim::Contact& c) {
  const double e = lofarTonalHz(c), s = knots(c);
  if (c.Kind == sim::Kind::Merchant)
    return {{{e, 1.3, 0.9}, {2 * e, 1.3, 0.4}, {0.6 * e, 8, 0.22}}};
  return {{{e, 1.2, 0.85}, {200 + 22 * s, 18, 0.3 * std::clamp(s / 22, 0.0, 1.0)}, {}}};
}

double lofarSignal(const sim::Contact& c) {
  return (0.35 + 0.65 * std::clamp(1 - c.Range / kBandRangeM, 0.0, 1.0)) * c.Quality;
}

double ownShaftHz(double knots) {
  return 34 + 1.6 * knots;
}

caption lofarHzCaption(const sim::Contact& c) {
  return captionf("%.0fHz", lofarTonalHz(c));
}

double lofarRow(double hz) {
  return std::clamp((1 - hz / kTopHz) * (kRows - 1), 0.0, kRows - 1.0);
}

void LofarView::reset() {
  if (lofarWF) lofarWF->reset();
}

void LofarView::advance(const sim::World& w, const FrameCtx& ctx) {
  if (!w.Player) return;
  lofarLevels.resize(kRows);
  lofarCol.resize(4 * kRows);
  if (!lofarWF) fillFloor();
  synthesiseColumn(w, ctx);
  if (!ctx.frozen) lofarWF->pushCol(lofarCol);
  std::ranges::sort(lofarTracks, {}, &trackT::bin);
  placeCaptions();
}

// The quiet floor across the whole gram, so that it is not empty when first opened.
void LofarView::fillFloor() {
  lofarWF = newWaterfall(kCols, kRows);
  for (int i = 0; i < kRows; ++i) lofarLevels[i] = static_cast<float>(lowWeight(i, 0.35) * 0.16);
  rampPixels(kLofarRamp, lofarLevels, lofarCol);
  for (int k = 0; k < kCols; ++k) lofarWF->scrollLeft(lofarCol);
  lofarWF->show();
}

// The newest column: the self-noise floor with its flicker, the own shaft
// line and every plotted contact's tonals.
void LofarView::synthesiseColumn(const sim::World& w, const FrameCtx& ctx) {
  const double v = ownKnots(w);
  const double a = std::clamp(v / 30, 0.0, 1.0);
  for (int i = 0; i < kRows; ++i)
    lofarLevels[i] =
        static_cast<float>(lowWeight(i, 0.35) * (0.15 + 0.33 * a) +
                           lowWeight(i, 0.4) * 0.08 * hashNoise(2.1 * i, 0.85 * ctx.tick));
  addGauss(lofarLevels, lofarRow(ownShaftHz(v)), 1.4, 0.55 * std::clamp(v / 24, 0.25, 1.0));
  lofarTracks.clear();
  for (const sim::Contact& c : plottable(w)) {
    addTonals(lofarLevels, c);
    lofarTracks.push_back({lofarRow(lofarTonalHz(c)), &c});
  }
  rampPixels(kLofarRamp, lofarLevels, lofarCol);
}

// Each line's caption goes beside it, or up to three gaps lower, where it
// keeps clear of the captions of the lines above; else it goes unlabelled.
void LofarView::placeCaptions() {
  for (auto it = lofarTracks.begin(); it != lofarTracks.end(); ++it) {
    const double y = rowY(it->bin);
    for (int k = 0; k < 4 && !it->placed; ++k) {
      double y0 = y - 6 + kCaptionGap * k;
      if (y0 > kLastCaptionY) break;
      bool clear = std::all_of(lofarTracks.begin(), it, [y0](const trackT& t) {
        return !t.placed || std::abs(t.captionY - y0) >= kCaptionGap;
      });
      if (clear) it->captionY = y0, it->placed = true;
    }
  }
}

void LofarView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  const double v = ownKnots(w);
  text.top(dst, "LOFAR · ORGANIC NARROWBAND", palette::cyan, 262, 80, 1.2);
  const bool loud = v > kMaskingKnots, noisy = v > 9;
  const std::string_view selfNoise = loud    ? "SELF-NOISE LOUD"
                                     : noisy ? "SELF-NOISE NOISY"
                                             : "SELF-NOISE QUIET";
  // Top right, inside the frame's corner bracket.
  text.top(dst, selfNoise,
           loud    ? palette::red
           : noisy ? palette::amber
                   : palette::green,
           kInsideBezelR - text.width(selfNoise, 1), 80, 1);
  if (lofarWF) lofarWF->draw(dst, platform::Filter::Linear, kWFX, kWFY, kWFW, kWFH);
  drawFrequencyScale(dst, text);
  for (const trackT& t : lofarTracks) drawTrack(dst, text, t);
  if (lofarTracks.empty())
    text.centered(dst, lofarEmptyNote(underLayer(w), v), palette::amber, 651, 419, 1);
  viewFooter(text, dst, captionf("ANALYSIS BAND 0–%.0f Hz   PASSIVE NARROWBAND   TIME→", kTopHz),
             palette::cyan, 0.9);
}

}  // namespace game
