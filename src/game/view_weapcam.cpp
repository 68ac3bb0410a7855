#include "game/game.h"

namespace game {

// Keys of the weapon-camera view.
void Game::updateWeaponCam() {}

// Hooks the weapon camera onto a weapon clicked on the chart; true when it did.
bool Game::weaponClick(sim::World&) {
  return false;
}

// Whether the followed weapon is still in flight and reporting.
bool Game::followsWeapon() const {
  return false;
}

}  // namespace game
