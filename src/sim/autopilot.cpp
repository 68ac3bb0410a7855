#include "sim/autopilot.h"

namespace sim {

Input Autopilot(World& w) {
  return Input{.Weapon = w.SelWeapon};
}

}  // namespace sim
