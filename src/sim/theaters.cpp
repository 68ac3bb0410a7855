/*
 * Holds the campaign's legs as a fixed table and picks the world's current leg from it by index.
 */
#include "sim/theaters.h"

#include "sim/world.h"

namespace sim {

std::array<Leg, kCampaignLegs> CampaignLegs() {
  // The two transit entries leave their third name empty and every field after their first
  // coordinate pair zero.
  return {{
      {"CALAMIAN", "TENDER FRONT", "PALAWAN STAGING", kFirstLegQuota, 119.26, 12.2, 119.26, 12.2,
       11000, 0.4, 119.3, 12.2, 6000, 2.6},
      {"TRANSIT WESTPAC", "TENDER WESTPAC", "", 0, 145.0, 12.0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"MARIANAS", "TENDER WESTPAC", "MARIANAS STAGING", 6, 144.96, 12.0, 144.96, 12.0, 11000, 0.4,
       145.0, 12.0, 6000, 2.6},
      {"TRANSIT PEARL", "TENDER OAHU", "", 0, -157.95, 20.93, 0, 0, 0, 0, 0, 0, 0, 0},
      {"OAHU", "TENDER OAHU", "OAHU STAGING", 4, -157.95, 20.89, -157.95, 20.89, 11000, 0.9,
       -157.95, 20.93, 6000, 2.2},
  }};
}

Leg World::ActiveLeg() const {
  auto legs = CampaignLegs();
  bool known = LegIndex >= 0 && LegIndex < kCampaignLegs;
  // A LegIndex below 0 or at kCampaignLegs or above falls back to the first leg, so -1 or 5 both
  // give CALAMIAN.
  return legs[known ? LegIndex : 0];
}

}  // namespace sim
