// The shared colours of every picture the game draws.
#pragma once

#include "platform/platform.h"

namespace game::palette {

using platform::Color;

inline constexpr Color background{4, 12, 22, 255};
inline constexpr Color panelFill{7, 24, 40, 232};
inline constexpr Color panelEdge{52, 150, 190, 160};
inline constexpr Color barWell{10, 25, 40, 255};
inline constexpr Color cyan{64, 224, 255, 255};    // titles, information, datalink, fleet
inline constexpr Color green{60, 255, 150, 255};   // good state, solutions, victory, score
inline constexpr Color amber{255, 180, 46, 255};   // caution, launches, alerts
inline constexpr Color red{255, 70, 70, 255};      // danger, hits, losses
inline constexpr Color white{225, 240, 250, 255};  // body text and plain values
inline constexpr Color dim{120, 160, 185, 220};    // labels, captions, routine log lines
inline constexpr Color grey{110, 120, 130, 255};   // an empty or spent weapon row
inline constexpr Color khaki{150, 150, 120, 255};  // a weapon row whose launch condition is unmet
inline constexpr Color plate{4, 12, 20, 200};      // under a readout set over the chart

}  // namespace game::palette
