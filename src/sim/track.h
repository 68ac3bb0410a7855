// The own boat's breadcrumb track.
#pragma once

#include <cstddef>

namespace sim {

// Points the track keeps: 4000 crumbs 2 km apart are a patrol of 8000 km.
inline constexpr std::size_t kTrackPoints = 4000;
// Metres the boat must run from the last crumb before the next is laid.
inline constexpr double kTrackSpacing = 2000;
// Below this speed, m/s, a boat at its base counts as moored.
inline constexpr double kMooredSpeed = 0.5;

}  // namespace sim
