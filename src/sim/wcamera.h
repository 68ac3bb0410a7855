// What the own weapons in flight report to the weapon camera and the HUD.
#pragma once

#include <string_view>

namespace sim {

// Own weapons in flight of one type.
struct OwnWeaponFlight {
  std::string_view Name;  // short weapon name
  int N = 0;              // count in flight
  double EtaS = 0;        // longest time to go among them, seconds
};

}  // namespace sim
