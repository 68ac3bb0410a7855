// The cruise-log card (L): the patrol's journal on a full-screen card.
#pragma once

#include <string>

#include "platform/platform.h"
#include "sim/world.h"

namespace game {

struct Text;

// Journal lines the card shows, the newest of the patrol.
inline constexpr int kLogCardLines = 18;

// A moment of the patrol as its mission clock reads "D+dd hh:mm": the clock
// starts at 06:00 of day 0.
std::string missionClock(double t);

// The card over the whole screen: the newest journal lines of the world, if any.
void drawLogCard(platform::Image& dst, const Text& text, const sim::World* world);

}  // namespace game
