// Time compression: how many ticks one frame may run, and what holds it back.
#pragma once

#include <string_view>

namespace sim {

struct World;

inline constexpr int kPaceSteps = 5;

// Ticks per frame at a pace index 0..4 (clamped): 1, 4, 16, 64, 256.
int PaceScale(int index);
// Why compression is held, or empty when it may run.
std::string_view PaceHold(const World* w);
inline bool PaceAllowed(const World* w) {
  return PaceHold(w).empty();
}

}  // namespace sim
