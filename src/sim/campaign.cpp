#include "sim/world.h"

namespace sim {

// The first leg, or the later legs once the patrol has sailed.
void World::updateCampaign() {}

// Opens the campaign of legs on the real map.
void World::startCampaign() {}

}  // namespace sim
