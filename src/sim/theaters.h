// The campaign's legs across the western Pacific.
#pragma once

#include <array>
#include <string_view>

namespace sim {

// One campaign leg: where it is based, whom it fights and how many merchants
// it must sink (none on a transit leg).
struct Leg {
  std::string_view Name;
  std::string_view Home;     // friendly tender the leg is based at or ends at
  std::string_view Staging;  // enemy base its convoys sail from; empty on a transit
  int Quota = 0;
  double LaneLon = 0, LaneLat = 0;
  double WatchALon = 0, WatchALat = 0;
  double CovA = 0;    // metres
  double PhaseA = 0;  // radians
  double WatchBLon = 0, WatchBLat = 0;
  double CovB = 0;
  double PhaseB = 0;
};

inline constexpr int kCampaignLegs = 5;
// Merchants the first leg sinks; the flat world is won at the same count.
inline constexpr int kFirstLegQuota = 10;

// The five legs in sailing order, a fresh copy each call.
std::array<Leg, kCampaignLegs> CampaignLegs();

}  // namespace sim
