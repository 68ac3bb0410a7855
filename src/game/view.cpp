/*
 * Stateless helpers for the instrument views: noise and angle math, the cursor test, the bezel and
 * footer, colour ramps, bearings from the own bow, contact counts, marker colours and label
 * placement. The sonar helpers dereference w.Player unchecked, so they need a player.
 */
#include "game/view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/palette.h"
#include "sim/sonar.h"

namespace game {

double hashNoise(double a, double b) {
  // Equal inputs always give equal noise, and only the fractional part of the scaled sine is kept.
  double x = std::sin(12.9898 * a + 78.233 * b) * 43758.5453;
  return x - std::floor(x);
}

double wrapDeg(double d) {
  // fmod keeps the sign of d, so one correction lands the result in (-180, 180]. For example, -190
  // becomes 170 and 540 becomes 180.
  d = std::fmod(d, 360);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

bool cursorInGame(const platform::InputState& in) {
  auto x = static_cast<int>(in.mouseX), y = static_cast<int>(in.mouseY);
  return x >= kViewX && x <= kViewX + kViewW && y >= kViewY && y <= kViewY + kViewH;
}

void viewBezel(platform::Image& dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t) {
  dst.strokeRect(kBezelL, kBezelT, kBezelR - kBezelL, kBezelB - kBezelT, 1, {r, g, b, 40});
  const platform::Color c{r, g, b, 255};
  for (auto [x, y, dx, dy] : std::array<std::array<double, 4>, 4>{{{kBezelL, kBezelT, 1, 1},
                                                                   {kBezelR, kBezelT, -1, 1},
                                                                   {kBezelL, kBezelB, 1, -1},
                                                                   {kBezelR, kBezelB, -1, -1}}}) {
    const double xEnd = x + dx * kBezelArm, yEnd = y + dy * kBezelArm;
    dst.line(x, y, xEnd, y, 1, c, true);
    dst.line(x, y, x, yEnd, 1, c, true);
    dst.noteFrameLine("bezel bracket", {std::min(x, xEnd), y - 0.5, std::max(x, xEnd), y + 0.5});
    dst.noteFrameLine("bezel bracket", {x - 0.5, std::min(y, yEnd), x + 0.5, std::max(y, yEnd)});
  }
}

void viewFooter(const Text& text, platform::Image& dst, std::string_view label, platform::Color c,
                double scale) {
  // Along the bottom edge, between the bottom brackets.
  constexpr double kFooterY = kViewY + kViewH - 16;
  constexpr std::string_view kHint = "[V] SWITCH VIEW";
  viewBezel(dst, c.r, c.g, c.b, c.a);
  text.top(dst, label, c, kInsideBezelL, kFooterY, scale);
  // The hint is right-aligned by its width at its own fixed scale of 0.9, whatever the label's
  // scale.
  text.top(dst, kHint, palette::dim, kInsideBezelR - text.width(kHint, 0.9), kFooterY, 0.9);
}

void rampPixels(std::span<const RampStop> ramp, std::span<const float> levels,
                std::span<std::uint8_t> px) {
  // Stops at whichever runs out first: the levels, or the whole four-byte pixels in px.
  for (std::size_t i = 0; i < levels.size() && 4 * i + 3 < px.size(); ++i) {
    RGB c = sampleRamp(ramp, std::clamp(levels[i], 0.0F, 1.0F));
    px[4 * i] = c.r, px[4 * i + 1] = c.g, px[4 * i + 2] = c.b, px[4 * i + 3] = 255;
  }
}

double sonarRelDeg(const sim::World& w, sim::Vec2 p) {
  const sim::Entity& own = *w.Player;
  sim::Vec2 en = sim::EastNorth(own.Pos, p);
  double h = own.Heading;
  // With heading 0, ahead is the east offset and starboard is the negative north offset. A point
  // due south gives starboard 1 and ahead 0, so atan2 returns 90.
  double starboard = en.X * std::sin(h) - en.Y * std::cos(h);
  double ahead = en.X * std::cos(h) + en.Y * std::sin(h);
  return wrapDeg(std::atan2(starboard, ahead) * 180 / sim::kPi);
}

bool underLayer(const sim::World& w) {
  return sim::thermoShadow(w, 0, w.Player->Depth) < 1;
}

double ownKnots(const sim::World& w) {
  return sim::kKnotsPerMPS * std::abs(w.Player->Speed);
}

std::string_view organicEmptyNote(bool under, double knots) {
  if (under) return "BELOW THE LAYER · DEEP SHADOW";
  if (knots > kMaskingKnots) return "TOO FAST · SELF-NOISE MASKING";
  return "NO ORGANIC CONTACTS";
}

rangeCount countByRange(const sim::World& w, double rangeM) {
  rangeCount n;
  for (const sim::Contact& c : plottable(w)) ++(c.Range > rangeM ? n.beyond : n.inside);
  return n;
}

const sim::Contact* selectedPlottable(const sim::World& w) {
  auto it = w.Contacts.find(w.SelTarget);
  return it != w.Contacts.end() && it->second.Plottable() ? &it->second : nullptr;
}

platform::Color contactMark(const sim::Contact& c, platform::Color corvette,
                            platform::Color other) {
  constexpr platform::Color kFriendly{90, 185, 240, 255};
  if (c.Friendly) return kFriendly;
  if (c.Civilian()) return palette::amber;
  return c.Kind == sim::Kind::Corvette ? corvette : other;
}

double flipLeft(double x, double gap, double width, double limit) {
  // With x 900, gap 6, width 120 and limit 1000, the label would end at 1026, past the limit, so
  // it starts at 774 instead.
  return x + gap + width > limit ? x - gap - width : x + gap;
}

int labelRows::place(double left, double width) {
  for (int k = 0; k < static_cast<int>(right.size()); ++k) {
    // A row has room only when its last label ends at least 2 px left of this one. The first such
    // row takes the label.
    if (right[k] > left - 2) continue;
    right[k] = std::max(right[k], left + width);
    return k;
  }
  return -1;
}

}  // namespace game
