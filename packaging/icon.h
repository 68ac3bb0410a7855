// The program's icon, drawn by the game's own chart painter.
#pragma once

#include "platform/platform.h"

namespace packaging {

// The icon is laid out on a square this many units wide; an image of any
// pixel size draws it at the scale that fills it.
inline constexpr double kIconUnits = 128;

// The own boat's chart symbol heading north-east across a disc of sea, on a
// transparent square.
void drawIcon(platform::Image& dst);

}  // namespace packaging
