// Time compression: how many ticks one frame may run, and what holds it back.
#pragma once

#include <string_view>

namespace sim {

struct World;
struct Entity;

inline constexpr int kPaceSteps = 5;

// Ticks per frame at a pace index 0..4 (clamped): 1, 4, 16, 64, 256.
int PaceScale(int index);
// What holds compression back: the reason, empty when it may run, and the
// nearest weapon or hull that holds it with the range within which hulls do
// (no entity while the pilot is off).
struct PaceHolder {
  std::string_view reason;
  const Entity* nearest = nullptr;
  double threatRadiusM = 0;
};
PaceHolder PaceHeldBy(const World* w);
// Why compression is held, or empty when it may run.
inline std::string_view PaceHold(const World* w) {
  return PaceHeldBy(w).reason;
}
inline bool PaceAllowed(const World* w) {
  return PaceHold(w).empty();
}

}  // namespace sim
