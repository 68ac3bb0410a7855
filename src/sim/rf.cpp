#include "sim/world.h"

namespace sim {

// Datalink quality follows the radio mast and the towed array.
void World::updateLink() {}

// The tethered mast buoy: payout, station and recovery.
void World::updateMast() {}

// The towed array: payout, station, recovery and over-speed.
void World::updateArray() {}

// Enemy signals intercept building a fix on own emissions.
void World::updateRF() {}

}  // namespace sim
