/*
 * Places text labels so that no two crowd each other and none leaves the frame. place measures a
 * label's line box with textBox and asks fits whether the box lies inside the board's bounds,
 * clear of every box taken so far by a small gap. It then records the box with take and draws the
 * text. A box passed straight to take holds space against later labels without drawing anything,
 * so space to be reserved must be taken before any label is placed.
 */
#include "game/labels.h"

#include <algorithm>

namespace game {

namespace {

// Labels side by side keep half a character apart, stacked ones a pixel.
constexpr double kGapAcross = 3, kGapDown = 1;

// Two boxes crowd when they overlap once widened by kGapAcross and grown by kGapDown. A box ending
// at x1 = 100 crowds one starting at x0 = 102, because 102 < 103.
bool crowd(const platform::Box& a, const platform::Box& b) {
  return a.x0 < b.x1 + kGapAcross && b.x0 < a.x1 + kGapAcross && a.y0 < b.y1 + kGapDown &&
         b.y0 < a.y1 + kGapDown;
}

}  // namespace

platform::Box textBox(const Text& text, std::string_view s, double x, double y, double scale) {
  return {x, y, x + text.width(s, scale), y + text.face(scale).height()};
}

bool inside(const platform::Box& bounds, const platform::Box& b) {
  return b.x0 >= bounds.x0 && b.y0 >= bounds.y0 && b.x1 <= bounds.x1 && b.y1 <= bounds.y1;
}

bool LabelBoard::fits(const platform::Box& b) const {
  // Once kMaxLabels boxes are taken, this refuses every box, clear or not. Only the first count_
  // entries of taken_ are compared.
  return inside(bounds_, b) && count_ < kMaxLabels &&
         std::none_of(taken_.begin(), taken_.begin() + static_cast<std::ptrdiff_t>(count_),
                      [&](const platform::Box& t) { return crowd(t, b); });
}

void LabelBoard::take(const platform::Box& b) {
  // A box past the limit is dropped without notice; by then fits refuses every further label
  // anyway.
  if (count_ < kMaxLabels) taken_[count_++] = b;
}

bool LabelBoard::place(platform::Image& dst, const Text& text, std::string_view s,
                       platform::Color c, double x, double y, double scale) {
  const platform::Box b = textBox(text, s, x, y, scale);
  if (!fits(b)) return false;
  take(b);
  text.top(dst, s, c, x, y, scale);
  return true;
}

}  // namespace game
