// Neutral shipping around the own boat: a fishing fleet on the shelf, cargo
// ships running through the patrol lane and a cruise ship off the tender; the
// lone enemy merchant of a transit leg; and the removal of ships whose time
// is up.
#pragma once

#include <optional>

#include "sim/world.h"

namespace sim {

// One steering and top-up pass over all neutral traffic.
void maintainSea(World& w);

// Where each class of traffic gathers, computed afresh on every call.
Vec2 patrolLane(const World& w);
Vec2 shelfAnchor(const World& w);
Vec2 tenderAnchor(const World& w);

void steerFish(World& w, Vec2 anchor);
void steerCargo(World& w, Vec2 lane);
void steerCruise(World& w, Vec2 anchor);

// Each tops its class up to its number, a free slot at a time.
void fillFish(World& w, Vec2 anchor);
void fillCargo(World& w, Vec2 lane);
void fillCruise(World& w, Vec2 anchor);

// A water point for a cargo ship north metres along the lane and about east
// metres off it, with the east offset it took.
struct CargoSpot {
  Vec2 pos;
  double east = 0;
};
std::optional<CargoSpot> cargoWater(const World& w, Vec2 lane, double north, double east);
// The first water point near the anchor at the given offset, or around it;
// none when every candidate is land.
std::optional<Vec2> findWater(const World& w, Vec2 anchor, double east, double north);

// Removes ships that reached their dock or whose time ran out.
void updateTrafficLifecycle(World& w);
// Keeps one enemy merchant ahead of the boat on the line to the home tender.
void maintainTransitMerchant(World& w, Vec2 home);

}  // namespace sim
