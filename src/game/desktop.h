// How a desktop knows the game: the application id its menu entry,
// metainfo, icons and window carry, and its icon, drawn by the game's own
// chart painter.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace game {

// Reverse-DNS name of the application. The build reads it from here for the
// names of the installed desktop files.
inline constexpr std::string_view kAppId = "io.github.brinewolf.Brinewolf";

// The icon is laid out on a square this many units wide; an image of any
// pixel size draws it at the scale that fills it.
inline constexpr double kIconUnits = 128;
// The window's icon: the size docks and task switchers show without scaling up.
inline constexpr int kWindowIconPx = 128;

// The own boat's chart symbol heading north-east across a disc of sea, on a
// transparent square.
void drawIcon(platform::Image& dst);

}  // namespace game
