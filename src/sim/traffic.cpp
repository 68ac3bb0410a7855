#include "sim/world.h"

namespace sim {

// Merchant motion: convoys, neutral traffic and blue runs.
void World::updateMerchants() {}

}  // namespace sim
