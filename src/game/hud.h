// Panels and bars shared by the HUD, the cards and the views.
#pragma once

#include "platform/platform.h"

namespace game {

// Panel fill with a one-pixel panel-edge outline.
void panel(platform::Image& dst, double x, double y, double w, double h);
// A bar well with an outline, filled from the left by fraction (clamped to [0, 1]).
void bar(platform::Image& dst, platform::Color c, double x, double y, double w, double h,
         double fraction);

}  // namespace game
