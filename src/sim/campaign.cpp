#include "sim/campaign.h"

#include "sim/bases.h"
#include "sim/world.h"

namespace sim {

std::string_view baseNameNear(double lon, double lat) {
  const Base* nearest = nullptr;
  double best = 0;
  for (const Base& b : BaseTable()) {
    const double d = Dist({lon, lat}, b.Pos);
    if (!nearest || d < best) best = d, nearest = &b;
  }
  return nearest ? nearest->Name : "ROADSTEAD";
}

// The first leg, or the later legs once the patrol has sailed.
void World::updateCampaign() {}

// Opens the campaign of legs on the real map.
void World::startCampaign() {}

}  // namespace sim
