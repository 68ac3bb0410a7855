// The fire key's second thought: a torpedo or a sea-skimmer with a neutral
// hull in its path goes only on a second press of the key.
#pragma once

#include <string_view>

#include "sim/world.h"

namespace game {

inline constexpr std::string_view kNeutralInPathWarning = "NEUTRAL IN PATH — FIRE AGAIN TO CONFIRM";
// Four seconds to press again; a confirmed shot stays confirmed as long
// after the key was last down, so a held key or quick presses fire a salvo.
inline constexpr int kConfirmFrames = 4 * 60;

struct FireGuard {
  // The shot the first press held back, or the confirmed one, until untilTick.
  int slot = -1, target = -1;
  bool confirmed = false;
  int untilTick = 0;

  // Whether this update's fire order goes to the boat: held is the fire key
  // down (or pressed since the last update), pressed its fresh press. A
  // change of weapon or target, or the lapse, asks again.
  bool pass(const sim::World& w, int slot, bool held, bool pressed, int tick);
  // A first press was held back and the second is awaited for the weapon
  // and target selected now.
  bool awaiting(const sim::World& w, int tick) const;
  void reset() { *this = {}; }

 private:
  bool covers(const sim::World& w, int s, int tick) const;
};

}  // namespace game
