#include "game/fire_guard.h"

#include "sim/fire.h"

namespace game {

namespace {

// A shot the boat would take now, with a neutral in its path. A weapon
// selected this very update is checked before its solution is known.
bool holdsBack(const sim::World& w, int slot) {
  if (!sim::NeutralInPath(w, slot)) return false;
  return slot != w.SelWeapon || sim::FireSolution(w).Ready;
}

}  // namespace

bool FireGuard::covers(const sim::World& w, int s, int tick) const {
  return tick < untilTick && slot == s && target == w.SelTarget;
}

bool FireGuard::pass(const sim::World& w, int s, bool held, bool pressed, int tick) {
  if (!held) return false;
  if (!holdsBack(w, s)) return true;
  const bool same = covers(w, s, tick);
  if (same && (confirmed || pressed)) {
    confirmed = true;
    untilTick = tick + kConfirmFrames;
    return true;
  }
  if (!same) *this = {.slot = s, .target = w.SelTarget, .untilTick = tick + kConfirmFrames};
  return false;
}

bool FireGuard::awaiting(const sim::World& w, int tick) const {
  return !confirmed && covers(w, w.SelWeapon, tick) && sim::NeutralInPath(w, slot);
}

}  // namespace game
