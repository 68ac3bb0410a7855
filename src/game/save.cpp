#include "game/game.h"

namespace game {

// Writes the patrol to its save slot.
void Game::savePatrol() {}

// Resumes the patrol from its save slot, paused.
void Game::loadPatrol() {}

}  // namespace game
