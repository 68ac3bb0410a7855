// The 3D sonar: a perspective box of water ahead of the own boat, seen from
// its depth, with the surface and the thermal layer as translucent planes and
// the organic contacts marked on the surface.
#include <array>
#include <cmath>

#include "game/draw.h"
#include "game/game.h"
#include "game/instruments.h"
#include "game/labels.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/sonar.h"

namespace game {

namespace {

// The volume: metres to either side and ahead of the boat.
constexpr double kHalfWidth = 2000, kNear = 260, kFar = 3200;
// Perspective: screen pixels per metre at unit depth, and the eye's offset behind the boat.
constexpr double kFocal = 620, kEyeBack = 300;
constexpr double kCentreX = 640, kCentreY = 433.2;
// Contacts further astern than this are outside the volume.
constexpr double kAsternM = -150;

constexpr platform::Color kFill{3, 9, 18, 255};
constexpr platform::Color kGrid{38, 92, 126, 60};
constexpr platform::Color kSurfaceFill{40, 110, 150, 40}, kSurfaceEdge{90, 180, 220, 110};
constexpr platform::Color kLayerFill{70, 200, 180, 28}, kLayerEdge{90, 230, 200, 140};
constexpr platform::Color kLayerCaption{90, 230, 200, 190};
constexpr platform::Color kBowLine{90, 200, 235, 110}, kFanLine{70, 150, 190, 60};
constexpr platform::Color kMerchant{170, 180, 192, 255}, kCorvette{255, 96, 84, 255};

// Screen position of a point ahead f, to starboard s, at depth d metres.
struct projection {
  double ownDepth = 0;
  sim::Vec2 operator()(double s, double f, double d) const {
    double k = kFocal / (f + kEyeBack);
    return {kCentreX + s * k, kCentreY + (d - ownDepth) * k};
  }
};

// The corners of the volume's horizontal plane at a depth, as a polygon.
std::array<double, 8> planeCorners(const projection& p, double depth) {
  sim::Vec2 a = p(-kHalfWidth, kNear, depth), b = p(kHalfWidth, kNear, depth);
  sim::Vec2 c = p(kHalfWidth, kFar, depth), d = p(-kHalfWidth, kFar, depth);
  return {a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y};
}

void fillPlane(platform::Image& dst, platform::Color c, const projection& p, double depth) {
  fillPoly(dst, planeCorners(p, depth), c, true);
}

void planeEdges(platform::Image& dst, platform::Color c, const projection& p, double depth) {
  auto xy = planeCorners(p, depth);
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    dst.line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], 1, c, true);
  }
}

void line3D(platform::Image& dst, platform::Color c, sim::Vec2 a, sim::Vec2 b) {
  dst.line(a.X, a.Y, b.X, b.Y, 1, c, true);
}

void drawBoat3D(const Text& text, platform::Image& dst, double x, double y) {
  const std::array<double, 6> hull{x + 13, y, x - 9, y - 7, x - 9, y + 7};
  fillPoly(dst, hull, palette::green, true);
  text.top(dst, "US", palette::green, x + 15, y - 5, 0.85);
}

// The planes and the fan run past the view's sides: the screen around the
// view goes back to the background the panels are drawn on.
void wipeOutsideView(platform::Image& dst) {
  const double right = kViewX + kViewW, bottom = kViewY + kViewH;
  dst.fillRect(0, 0, kViewX, kScreenH, palette::background);
  dst.fillRect(right, 0, kScreenW - right, kScreenH, palette::background);
  dst.fillRect(kViewX, 0, kViewW, kViewY, palette::background);
  dst.fillRect(kViewX, bottom, kViewW, kScreenH - bottom, palette::background);
}

// A contact's label beside its mark and, once the track is good enough for a
// solution, its range under the label: the two lines are one block on the
// board, so the range never loses to its own label. Where the block has no
// room the label alone is tried.
void placeContactLabel(platform::Image& dst, const Text& text, LabelBoard& labels,
                       const sim::Contact& c, const sonar3DMark& mark, sim::Vec2 at) {
  constexpr double kLabelScale = 0.82, kRangeScale = 0.7;
  const double x = at.X + 7, labelY = at.Y - 9, rangeY = at.Y + 1;
  if (c.Quality >= sim::kSolutionQuality) {
    const caption range = captionf("%.0fm", c.Range);
    const platform::Box a = textBox(text, mark.label, x, labelY, kLabelScale);
    const platform::Box b = textBox(text, range, x, rangeY, kRangeScale);
    const platform::Box block{a.x0, a.y0, std::max(a.x1, b.x1), b.y1};
    if (labels.fits(block)) {
      labels.take(block);
      text.top(dst, mark.label, mark.colr, x, labelY, kLabelScale);
      text.top(dst, range, palette::dim, x, rangeY, kRangeScale);
      return;
    }
  }
  labels.place(dst, text, mark.label, mark.colr, x, labelY, kLabelScale);
}

}  // namespace

sonar3DMark sonar3DContactMark(const sim::Contact& c) {
  platform::Color other = c.Kind == sim::Kind::Merchant ? kMerchant : palette::amber;
  return {c.PlotLabel(), contactMark(c, kCorvette, other)};
}

caption sonar3DStatus(double heading, double depth) {
  return captionf("HDG %03d°   DEPTH %dm   VOL 3.2 KM", static_cast<int>(sim::compassDeg(heading)),
                  depthReadout(depth));
}

void drawSonar3D(platform::Image& dst, const sim::World& w, const FrameCtx& ctx) {
  const Text& text = ctx.text;
  dst.fillRect(kViewX, kViewY, kViewW, kViewH, kFill);
  text.top(dst, "ORGANIC", palette::cyan, 262, 72, 1);
  if (!w.Player) return;
  const sim::Entity& own = *w.Player;
  const projection p{own.Depth};

  const double labelX =
      std::clamp(kCentreX - kHalfWidth * kFocal / (kNear + kEyeBack) - 22, 256.0, 984.0);
  for (int d : {0, 100, 200, 400}) {
    double y = p(0, kNear, d).Y;
    if (y >= 92 && y <= 746) text.top(dst, captionf("%d", d), palette::dim, labelX, y - 6, 0.7);
  }
  const double bottom = std::max(430.0, 200 + own.Depth);
  for (double d = 100; d <= bottom; d += 100)
    line3D(dst, kGrid, p(-kHalfWidth, kFar, d), p(kHalfWidth, kFar, d));
  for (double s = -kHalfWidth; s <= kHalfWidth; s += 500) {
    for (double d : {0.0, bottom}) line3D(dst, kGrid, p(s, kNear, d), p(s, kFar, d));
  }

  fillPlane(dst, kSurfaceFill, p, 0);
  planeEdges(dst, kSurfaceEdge, p, 0);
  fillPlane(dst, kLayerFill, p, w.Thermocline);
  planeEdges(dst, kLayerEdge, p, w.Thermocline);
  sim::Vec2 at = p(-1640, 2560, w.Thermocline);
  text.top(dst, captionf("THERMOCLINE %dm", depthReadout(w.Thermocline)), kLayerCaption, at.X,
           at.Y - 9, 0.9);

  for (int b = -90; b <= 90; b += 30) {
    double sFar = std::abs(b) > 85
                      ? std::copysign(kHalfWidth, b)
                      : std::clamp(kFar * std::tan(b * sim::kPi / 180), -kHalfWidth, kHalfWidth);
    line3D(dst, b == 0 ? kBowLine : kFanLine, p(0.4 * sFar, kNear, own.Depth),
           p(sFar, kFar, own.Depth));
  }
  // The contacts are what the view is for: their marks and labels go on the
  // board first, and the range marks fill in where they leave room.
  LabelBoard labels({kViewX, kViewY, kViewX + kViewW, kViewY + kViewH});
  int drawn = 0, astern = 0;
  const double ch = std::cos(own.Heading), sh = std::sin(own.Heading);
  for (const sim::Contact& c : plottable(w)) {
    sim::Vec2 en = sim::EastNorth(own.Pos, c.Pos);
    double ahead = en.X * ch + en.Y * sh, starboard = en.X * sh - en.Y * ch;
    if (ahead < kAsternM) {
      ++astern;
      continue;
    }
    ++drawn;
    double f = std::max(ahead, kNear);
    sim::Vec2 q = p(starboard, f, 0);
    sonar3DMark mark = sonar3DContactMark(c);
    if (c.Quality < sim::kSolutionQuality) mark.colr.a = 120;
    const double r = 2 + 1600 / (kEyeBack + f);
    dst.fillCircle(q.X, q.Y, r, mark.colr);
    placeContactLabel(dst, text, labels, c, mark, q);
    labels.take({q.X - r, q.Y - r, q.X + r, q.Y + r});
  }
  // The range marks crowd together toward the horizon: the far ones that
  // would overprint a nearer one, or a contact, are left out.
  for (int r = 500; r <= 3000; r += 500) {
    sim::Vec2 q = p(0, r, 0);
    labels.place(dst, text, captionf("%d", r), palette::dim, q.X - 8, q.Y - 3, 0.68);
  }
  drawBoat3D(text, dst, kCentreX, kCentreY);
  if (drawn == 0) {
    std::string_view note = astern > 0 ? "CONTACTS ASTERN · OUTSIDE THE VOLUME"
                                       : organicEmptyNote(underLayer(w), ownKnots(w));
    text.top(dst, note, palette::amber, 336, 72, 0.9);
  }
  viewFooter(text, dst, sonar3DStatus(own.Heading, own.Depth), palette::cyan, 0.95);
  wipeOutsideView(dst);
}

}  // namespace game
