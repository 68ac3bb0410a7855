// The passive sonar: a bearing-time waterfall whose newest row is synthesised
// each drawn frame from the contact picture, bearings relative to the bow.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/draw.h"
#include "game/instruments.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

constexpr int kBins = 256;
constexpr int kRows = 210;
// The waterfall on screen.
constexpr double kWFX = 282, kWFY = 106, kWFW = 716, kWFH = 634;
constexpr double kLabelLimit = 998;  // labels flip left rather than pass the right edge
constexpr double kLabelScale = 0.82;
// Beyond this range a band fades to its floor strength.
constexpr double kBandRangeM = 3400;
// An own ping brightens the rows for this long, seconds.
constexpr double kPingFlashS = 1.1;

constexpr std::array<RampStop, 5> kSonarRamp{{{0.00, 9, 16, 34},
                                              {0.22, 20, 52, 104},
                                              {0.50, 30, 112, 142},
                                              {0.76, 120, 214, 226},
                                              {1.00, 244, 255, 255}}};
constexpr platform::Color kFill{2, 6, 14, 255};
constexpr platform::Color kLayerNote{90, 230, 200, 255};
constexpr platform::Color kWFEdge{70, 130, 160, 120};
constexpr platform::Color kBowLine{120, 210, 240, 120};
constexpr platform::Color kGridLine{60, 110, 140, 55};
constexpr platform::Color kSelFaint{120, 210, 230, 70};
constexpr platform::Color kSelBright{110, 230, 255, 150};
constexpr platform::Color kTagBox{4, 14, 20, 220};
constexpr platform::Color kCorvette{255, 96, 84, 255};
constexpr platform::Color kOther{170, 180, 192, 255};

// The band a contact paints: a sharp line on a skirt, wider for fast warships.
void addBand(std::span<float> levels, const sim::Contact& c, double col) {
  double q = c.Quality;
  double amp = (0.6 * std::clamp(1 - c.Range / kBandRangeM, 0.0, 1.0) + 0.4) * q;
  if (c.Kind == sim::Kind::Merchant) {
    addGauss(levels, col, 1.1 + 2.2 * (1 - q), amp);
    addGauss(levels, col, 4.5 + 5 * (1 - q), 0.24 * amp);
    return;
  }
  double s = std::clamp(sim::kKnotsPerMPS * c.Vel.Len() / 18, 0.0, 1.0);
  addGauss(levels, col, 1.5 + 2.5 * (1 - q), 0.75 * amp);
  addGauss(levels, col, 5.5 + 6 * (1 - q) + 4 * s, (0.4 + 0.55 * s) * amp);
}

// The title, the boat's place against the layer and its self-noise.
void drawHeader(platform::Image& dst, const Text& text, const sim::World& w, bool under,
                double knots) {
  text.top(dst, "PASSIVE SONAR · ORGANIC B-SCOPE", palette::cyan, 262, 80, 1.2);
  const int layer = depthReadout(w.Thermocline);
  if (under)
    text.top(dst, captionf("THERMOCLINE %dm — UNDER LAYER · DEEP SHADOW", layer), kLayerNote, 578,
             82, 0.95);
  else
    text.top(dst, captionf("THERMOCLINE %dm — NOT UNDER LAYER", layer), palette::dim, 578, 82,
             0.95);
  const bool high = knots > kMaskingKnots, med = knots > 9;
  const std::string_view selfNoise = high  ? "SELF-NOISE HIGH"
                                     : med ? "SELF-NOISE MED"
                                           : "SELF-NOISE LOW";
  // Top right, inside the frame's corner bracket.
  text.top(dst, selfNoise,
           high  ? palette::red
           : med ? palette::amber
                 : palette::green,
           kInsideBezelR - text.width(selfNoise, 1), 80, 1);
}

// The waterfall's edge, the bearing lines every 30 degrees and the captions around it.
void drawBearingScale(platform::Image& dst, const Text& text) {
  dst.strokeRect(kWFX, kWFY, kWFW, kWFH, 1, kWFEdge);
  for (int d = -180; d <= 180; d += 30) {
    double x = sonarX(sonarColumn(d));
    dst.line(x, kWFY, x, kWFY + kWFH, 1, d == 0 ? kBowLine : kGridLine, true);
    text.top(dst, captionf("%d", d), palette::dim, x - 9, 743, 0.82);
  }
  text.top(dst, "▲ BOW", palette::cyan, 622, 93, 0.92);
  text.top(dst, "PORT", palette::dim, 285, 93, 0.85);
  text.top(dst, "STBD", palette::dim, 972, 93, 0.85);
  text.top(dst, "NOW", palette::dim, 256, 108, 0.7);
  text.top(dst, "OLDER", palette::dim, 256, 728, 0.7);
}

// A marker on top of each contact's column and its label in the first row with room.
void drawContactLabels(platform::Image& dst, const Text& text, std::span<const plotted> contacts) {
  labelRows rows;
  for (const plotted& p : contacts) {
    const sim::Contact& c = *p.ct;
    platform::Color colr = contactMark(c, kCorvette, kOther);
    double x = sonarX(p.col);
    const std::array<double, 6> tri{x - 5, 108, x + 5, 108, x, 115};
    fillPoly(dst, tri, colr, true);
    std::string_view name = c.PlotLabel();
    bool named = sim::IsHull(c.Kind) && !name.empty();
    caption label =
        named ? captionf("%.*s %.1fkm %d%%", static_cast<int>(name.size()), name.data(),
                         c.Range / 1000, static_cast<int>(c.Quality * 100))
              : captionf("%.1fkm %d%%", c.Range / 1000, static_cast<int>(c.Quality * 100));
    double width = text.width(label, kLabelScale) + 4;
    double left = flipLeft(x, 7, width, kLabelLimit);
    if (int k = rows.place(left, width); k >= 0) {
      // Backed, so the label reads over the bright bands.
      double y = 108 + 13 * k;
      dst.fillRect(left - 2, y - 1, width, 13, kTagBox);
      text.top(dst, label, colr, left, y, kLabelScale);
    }
  }
}

// The designated contact's bright line and its relative bearing.
void drawSelection(platform::Image& dst, const Text& text, double relDeg, double x) {
  dst.line(x, kWFY, x, kWFY + kWFH, 1.5, kSelBright, true);
  caption tag = captionf("SEL %+.0f°", relDeg);
  double width = text.width(tag, 0.85);
  double left = flipLeft(x, 7, width, kLabelLimit);
  dst.fillRect(left - 2, 415, width + 4, 13, kTagBox);
  text.top(dst, tag, palette::cyan, left, 416, 0.85);
}

}  // namespace

double sonarColumn(double relDeg) {
  return (180 + relDeg) / 360 * (kBins - 1);
}

double sonarX(double col) {
  return col / (kBins - 1) * kWFW + kWFX;
}

void SonarView::reset() {
  if (sonarWF) sonarWF->reset();
}

void SonarView::advance(const sim::World& w, const FrameCtx& ctx) {
  if (!w.Player) return;
  sonarLevels.resize(kBins);
  sonarRow.resize(4 * kBins);
  if (!sonarWF) fillStillNoise();
  synthesiseRow(w, ctx);
  if (!ctx.frozen) sonarWF->push(sonarRow);
  std::ranges::sort(sonarPlotted, {}, &plotted::col);
}

// Still noise, so that the display is not empty when first opened.
void SonarView::fillStillNoise() {
  sonarWF = newWaterfall(kBins, kRows);
  for (int i = 0; i < kRows; ++i) {
    for (int j = 0; j < kBins; ++j)
      sonarLevels[j] = static_cast<float>(0.18 + 0.11 * hashNoise(1.3 * j, 0.7 * i) +
                                          0.06 * hashNoise(0.35 * j, 0.5 * i));
    rampPixels(kSonarRamp, sonarLevels, sonarRow);
    sonarWF->scrollDown(sonarRow);
  }
  sonarWF->show();
}

// The newest row: flickering noise over the self-noise floor, the ping's
// flash and every plotted contact's band.
void SonarView::synthesiseRow(const sim::World& w, const FrameCtx& ctx) {
  const double floor = 0.16 + 0.3 * std::clamp(ownKnots(w) / 30, 0.0, 1.0);
  double flash = 0;
  if (ctx.pingAt > 0) flash = 0.45 * std::clamp(1 - (w.T - ctx.pingAt) / kPingFlashS, 0.0, 1.0);
  for (int i = 0; i < kBins; ++i) {
    sonarLevels[i] = static_cast<float>(0.11 * hashNoise(1.3 * i, 0.7 * ctx.tick) +
                                        0.06 * hashNoise(0.35 * i, 0.5 * ctx.tick) + floor + flash);
  }
  sonarPlotted.clear();
  for (const sim::Contact& c : plottable(w)) {
    double col = sonarColumn(sonarRelDeg(w, c.Pos));
    addBand(sonarLevels, c, col);
    sonarPlotted.push_back({col, &c});
  }
  rampPixels(kSonarRamp, sonarLevels, sonarRow);
}

void SonarView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  const double v = ownKnots(w);
  const bool under = underLayer(w);
  drawHeader(dst, text, w, under, v);
  if (sonarWF) sonarWF->draw(dst, platform::Filter::Linear, kWFX, kWFY, kWFW, kWFH);
  drawBearingScale(dst, text);

  const sim::Contact* sel = selectedPlottable(w);
  double selX = sel ? sonarX(sonarColumn(sonarRelDeg(w, sel->Pos))) : 0;
  if (sel) dst.line(selX, kWFY, selX, kWFY + kWFH, 1, kSelFaint, true);
  drawContactLabels(dst, text, sonarPlotted);
  if (sel) drawSelection(dst, text, sonarRelDeg(w, sel->Pos), selX);
  if (sonarPlotted.empty())
    text.centered(dst, organicEmptyNote(under, v), palette::amber, 640, 415, 1);
  if (w.pinging())
    viewFooter(text, dst, "◉ ACTIVE PING RETURN — SELF-NOISE SPIKE", palette::cyan, 0.98);
  else
    viewFooter(
        text, dst,
        captionf("DEPTH %dm   BRG REL TO BOW   ARRAY PASSIVE", depthReadout(w.Player->Depth)),
        palette::cyan, 0.98);
}

}  // namespace game
