// The cruise-log card (L): the patrol's journal on a full-screen card.
#pragma once

#include <string>

namespace game {

// Journal lines the card shows, the newest of the patrol.
inline constexpr int kLogCardLines = 18;

// A moment of the patrol as its mission clock reads "D+dd hh:mm": the clock
// starts at 06:00 of day 0.
std::string missionClock(double t);

}  // namespace game
