/*
 * Stages the mooring capture by rewriting the player's boat beside the first home base: fixed
 * offset, depth, speed, hull and a nearly empty magazine.
 */
#include "game/capture_moor.h"

#include <array>

#include "sim/bases.h"
#include "sim/campaign.h"

namespace game {

namespace {

constexpr double kMoorEastM = 300;
constexpr double kMoorDepth = 50;
constexpr double kMoorSpeed = 3;
constexpr double kMoorHP = 55;
constexpr std::array<int, sim::kWeaponSlots> kMoorAmmo{2, 1, 0, 0, 0, 0, 0};

}  // namespace

void moorScene(sim::World& w) {
  const int front = sim::baseIndex(sim::kFirstHome);
  // With no such base, or no player, the world is left untouched.
  if (front < 0 || !w.Player) return;
  sim::Entity& own = *w.Player;
  own.Pos = sim::Shift(sim::BaseTable()[front].Pos, kMoorEastM, 0);
  own.Depth = kMoorDepth;
  own.Speed = kMoorSpeed;
  own.VDepth = 0;
  own.HP = kMoorHP;
  w.Ammo = kMoorAmmo;
}

}  // namespace game
