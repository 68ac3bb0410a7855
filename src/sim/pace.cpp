#include "sim/pace.h"

#include <algorithm>

#include "sim/world.h"

namespace sim {

int PaceScale(int index) {
  static constexpr int kScale[kPaceSteps] = {1, 4, 16, 64, 256};
  return kScale[std::clamp(index, 0, kPaceSteps - 1)];
}

std::string_view PaceHold(const World* w) {
  // Compression only ever runs while the route pilot has the helm.
  if (w == nullptr || w->Player == nullptr || !w->RouteOn) return "PILOT OFF";
  return "";
}

}  // namespace sim
