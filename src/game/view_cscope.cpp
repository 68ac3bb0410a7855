// The C-scope: a bow-up plan display out to 3.2 km whose rotating sweep
// paints contact blips into a phosphor picture where they fade until the
// sweep passes them again.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/instruments.h"
#include "game/labels.h"
#include "game/palette.h"
#include "game/view.h"

namespace game {

namespace {

constexpr double kTwoPi = 2 * sim::kPi;
constexpr double kRangeM = 3200;
constexpr double kRadius = (std::min(kViewW, kViewH) - 92) / 2;  // 309 px
// The scope's centre in its picture, which is drawn at the view's corner.
constexpr double kBufX = kViewW / 2, kBufY = 369;
constexpr double kCX = kViewX + kBufX, kCY = kViewY + kBufY;
constexpr double kSweepStep = 0.020944;  // 1.2 degrees a frame: a turn in 5 s
constexpr int kTrail = 26;
constexpr double kLabelLimit = kBezelR;

constexpr platform::Color kFill{2, 7, 12, 255};
constexpr platform::Color kWash{1, 4, 8, 26};  // older paint loses about a tenth a frame
constexpr platform::Color kRim{70, 150, 180, 200}, kRing{50, 110, 140, 80};
constexpr platform::Color kArc{120, 230, 160, 180};
constexpr platform::Color kCorvette{255, 110, 92, 255}, kOther{190, 205, 220, 255};

double degrees(double rad) {
  return rad * 180 / sim::kPi;
}

// Where a contact lies on screen, relative to the scope centre, pixels.
sim::Vec2 blipOffset(const sim::World& w, const sim::Contact& c) {
  return cScopeBlip(wrapDeg(sonarRelDeg(w, c.Pos))).Scale(c.Range / kRangeM * kRadius);
}

void paintBlip(platform::Image& buf, const sim::Contact& c, double x, double y) {
  double l = 3 + 4 * c.Quality;
  platform::Color colr = contactMark(c, kCorvette, kOther);
  if (c.Kind != sim::Kind::Drone) return buf.fillCircle(x, y, l, colr);
  const std::array<double, 10> diamond{x, y - l, x + l, y, x, y + l, x - l, y, x, y - l};
  for (int i = 0; i < 4; ++i)
    buf.line(diamond[2 * i], diamond[2 * i + 1], diamond[2 * i + 2], diamond[2 * i + 3], 1.2, colr,
             true);
}

// The sweep line with its fading trail behind it.
void paintTrail(platform::Image& buf, double sweep) {
  for (int i = 0; i < kTrail; ++i) {
    double c = 1 - static_cast<double>(i) / kTrail;
    sim::Vec2 u = cScopeBlip(degrees(sweep - 0.028 * i));
    buf.line(kBufX, kBufY, kBufX + u.X * kRadius, kBufY + u.Y * kRadius, 1.6,
             {70, 220, 130, static_cast<std::uint8_t>(110 * c * c)}, true);
  }
}

// The rim, range rings, bearing ticks, bow and beam captions, the baffle arcs and the own boat.
void drawGraticule(platform::Image& dst, const Text& text) {
  dst.strokeCircle(kCX, kCY, kRadius, 1.5, kRim);
  for (int k = 1; k <= 4; ++k) {
    double r = kRadius * k / 4;
    dst.strokeCircle(kCX, kCY, r, 1, kRing);
    text.top(dst, captionf("%.1f", kRangeM / 1000 * k / 4), palette::dim, kCX + 6, kCY - r + 4,
             0.8);
  }
  for (int b = 0; b < 360; b += 30) {
    sim::Vec2 u = cScopeBlip(b);
    dst.line(kCX + u.X * kRadius, kCY + u.Y * kRadius, kCX + u.X * (kRadius + 8),
             kCY + u.Y * (kRadius + 8), 1, kRim, true);
  }
  text.top(dst, "▲ BOW", palette::cyan, 624, kCY - kRadius - 18, 0.95);
  text.top(dst, "STBD", palette::dim, kCX + kRadius - 4, 427, 0.85);
  text.top(dst, "PORT", palette::dim, kCX - kRadius - 30, 427, 0.85);
  for (double centre : {-0.5, 0.5, sim::kPi})
    strokeArc(dst, kArc, kCX, kCY, 0.62 * kRadius, centre - 0.35, centre + 0.35, 2);
  dst.fillCircle(kCX, kCY, 3, palette::cyan);
}

// The names of the hulls on the scope beside their blips.
// Where blips crowd, the labels that would run into one already set are left out.
void drawHullLabels(platform::Image& dst, const Text& text, const sim::World& w) {
  LabelBoard labels({kViewX, kViewY, kViewX + kViewW, kViewY + kViewH});
  for (const sim::Contact& c : plottable(w)) {
    std::string_view label = c.PlotLabel();
    if (c.Range > kRangeM || !sim::IsHull(c.Kind) || label.empty()) continue;
    sim::Vec2 o = blipOffset(w, c);
    double x = kCX + o.X, width = text.width(label, 0.7);
    labels.place(dst, text, label, contactMark(c, kCorvette, kOther),
                 flipLeft(x, 8, width, kLabelLimit), kCY + o.Y + 6, 0.7);
  }
}

// Rings about the designated contact, the outer one blinking, and its bearing and range.
void drawSelection(platform::Image& dst, const Text& text, const sim::World& w,
                   const sim::Contact& sel, int tick) {
  sim::Vec2 o = blipOffset(w, sel);
  double x = kCX + o.X, y = kCY + o.Y;
  if (std::sin(9.0 * tick / 60) >= 0) dst.strokeCircle(x, y, 9, 1.5, palette::cyan);
  dst.strokeCircle(x, y, 5, 1, palette::cyan);
  caption tag = captionf("SEL %+.0f° %.0fm", sonarRelDeg(w, sel.Pos), sel.Range);
  text.top(dst, tag, palette::cyan, flipLeft(x, 11, text.width(tag, 0.85), kLabelLimit), y - 6,
           0.85);
}

}  // namespace

sim::Vec2 cScopeBlip(double relDeg) {
  double a = (relDeg - 90) * sim::kPi / 180;
  return {std::cos(a), std::sin(a)};
}

double cScopeSweepAngle(double relDeg) {
  return std::fmod((relDeg + 360) / 360 * kTwoPi, kTwoPi);
}

void strokeArc(platform::Image& dst, platform::Color c, double cx, double cy, double r, double from,
               double to, double width) {
  constexpr int kSegments = 20;
  for (int i = 0; i < kSegments; ++i) {
    double a0 = from + (to - from) * i / kSegments, a1 = from + (to - from) * (i + 1) / kSegments;
    dst.line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
             cy + r * std::sin(a1), width, c, true);
  }
}

// The phosphor fades, the sweep turns one step and paints its trail and the
// blips of the contacts it passed.
void CScopeView::advance(const sim::World& w, const FrameCtx&) {
  if (!w.Player) return;
  const int bw = static_cast<int>(kViewW), bh = static_cast<int>(kViewH);
  if (!cscBuf || cscBuf->width() != bw || cscBuf->height() != bh) cscBuf.emplace(bw, bh);
  platform::Image& buf = *cscBuf;
  buf.fillRect(0, 0, bw, bh, kWash);

  const double s0 = cscSweep;
  double s1 = s0 + kSweepStep;
  if (s1 >= kTwoPi) s1 -= kTwoPi;
  cscSweep = s1;
  paintTrail(buf, s1);
  double swept = s1 - s0;
  if (swept < 0) swept += kTwoPi;
  for (const sim::Contact& c : plottable(w)) {
    if (c.Range > kRangeM) continue;
    double a = cScopeSweepAngle(wrapDeg(sonarRelDeg(w, c.Pos))) - s0;
    while (a < 0) a += kTwoPi;
    if (a > swept) continue;
    sim::Vec2 o = blipOffset(w, c);
    paintBlip(buf, c, kBufX + o.X, kBufY + o.Y);
  }
}

void CScopeView::draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) const {
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  if (!w.Player) return;
  const Text& text = ctx.text;
  if (cscBuf) dst.drawImage(*cscBuf, {1, 1, kViewX, kViewY}, platform::Filter::Nearest);
  drawGraticule(dst, text);
  drawHullLabels(dst, text, w);
  if (const sim::Contact* sel = selectedPlottable(w); sel && sel->Range <= kRangeM)
    drawSelection(dst, text, w, *sel, ctx.tick);
  if (const rangeCount n = countByRange(w, kRangeM); n.inside == 0) {
    std::string_view note =
        n.beyond > 0 ? "NO CONTACTS INSIDE 3.2 KM" : organicEmptyNote(underLayer(w), ownKnots(w));
    text.centered(dst, note, palette::amber, kCX, kCY - kRadius - 36, 0.85);
  }
  viewFooter(text, dst, "C-SCOPE · ORGANIC SONAR · BEARING vs RANGE", palette::cyan, 0.92);
}

}  // namespace game
