// Corvettes on both sides: escorts that shadow their merchants, hunter-killers
// that sweep the convoy route, friendly screens, and the depth-charge patterns
// they drop on the own boat.
#pragma once

#include "sim/world.h"

namespace sim {

// A corvette of the given spawn index at the point, side and role unset and
// not yet added. Draws three numbers from the world's source.
Entity newCorvette(World& w, int index, Vec2 pos);

// Where a body at pos will be t seconds on along its velocity (m/s).
Vec2 leadPoint(Vec2 pos, Vec2 vel, double t);

// Places the ship at the new position, sliding along the coast rather than
// onto it.
void advanceShip(World& w, Entity& ship, Vec2 newPos);
// One tick of a ship's motion along its heading at its speed.
void moveShip(World& w, Entity& ship);

// An escort too far from its merchant steers for station on it; true when it
// took over the steering this tick. Clears a merchant that is gone.
bool stationOnMerchant(World& w, Entity& corvette);
// The friendly merchant a screen corvette guards, adopting the nearest one
// when its own is gone; nullptr when there is none.
Entity* friendlyCharge(World& w, Entity& corvette);
void screenFriendly(World& w, Entity& corvette);
// A hunter-killer's sweep back and forth across the convoy route.
void hunterSearch(World& w, Entity& corvette);
// One pattern of three charges around the own boat's predicted position.
void dropDepthCharges(World& w, Entity& corvette);

// Enemy torpedoes alive anywhere.
int countInboundTorps(const World& w);

}  // namespace sim
