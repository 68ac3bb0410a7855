// Time compression: how many ticks one frame may run, and what holds it back.
#pragma once

#include <string_view>

namespace sim {

struct World;
struct Entity;
struct Contact;

inline constexpr int kPaceSteps = 5;

// Ticks per frame at a pace index 0..4 (clamped): 1, 4, 16, 64, 256.
int PaceScale(int index);
// What holds compression back: the reason, empty when it may run; the
// nearest weapon, or else hostile hull or drone held as a contact, that holds
// it (no entity while the pilot is off), with that contact for a hull or drone.
struct PaceHolder {
  std::string_view reason;
  const Entity* nearest = nullptr;
  const Contact* contact = nullptr;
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
