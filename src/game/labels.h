// Labels that keep clear of each other and of their frame: a label is set
// only where its line box lies wholly inside the bounds and clear of every
// label set or space held before it in the frame, so crowded symbols thin
// their labels instead of stacking them into a blot.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "game/text.h"
#include "platform/platform.h"

namespace game {

class LabelBoard {
 public:
  explicit LabelBoard(platform::Box bounds) : bounds_(bounds) {}

  // The label's box lies inside the bounds, clear of every box taken.
  bool fits(const platform::Box& b) const;
  // Holds the box clear of later labels.
  void take(const platform::Box& b);
  // No more boxes can be taken this frame.
  bool full() const { return count_ >= kMaxLabels; }
  // The boxes taken so far.
  std::span<const platform::Box> taken() const { return {taken_.data(), count_}; }
  // Sets the text with its top-left corner at (x, y) when it fits there;
  // whether it was set.
  bool place(platform::Image& dst, const Text& text, std::string_view s, platform::Color c,
             double x, double y, double scale);

 private:
  // A frame never sets more labels than this; the rest are thinned.
  static constexpr std::size_t kMaxLabels = 128;
  platform::Box bounds_;
  std::array<platform::Box, kMaxLabels> taken_{};
  std::size_t count_ = 0;
};

// The box lies wholly inside the bounds.
bool inside(const platform::Box& bounds, const platform::Box& b);
// The line box of a text set with its top-left corner at (x, y).
platform::Box textBox(const Text& text, std::string_view s, double x, double y, double scale);

}  // namespace game
