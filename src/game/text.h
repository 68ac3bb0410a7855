// The shell's text: the two embedded faces and the three ways text is set.
// Every painter that writes text receives a const Text.
#pragma once

#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace game {

struct Text {
  // The book face sets every text; the bold face is loaded beside it.
  std::unique_ptr<platform::FontSource> font, fontBig;

  // The book face at 10 x scale pixels.
  const platform::Face& face(double scale) const;
  // Text with its top-left corner at (x, y).
  void top(platform::Image& dst, std::string_view text, platform::Color c, double x, double y,
           double scale) const;
  // As top, for a text cut from whole to fit its room: when shown is not the
  // whole text, the layout log notes the cut.
  void topCut(platform::Image& dst, std::string_view shown, std::string_view whole,
              platform::Color c, double x, double y, double scale) const;
  // As top, centred horizontally on x.
  void centered(platform::Image& dst, std::string_view text, platform::Color c, double x, double y,
                double scale) const;
  // Advance width of the text.
  double width(std::string_view text, double scale) const;
};

}  // namespace game
