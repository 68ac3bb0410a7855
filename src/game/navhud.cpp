#include "game/game.h"

namespace game {

// The intercept-waypoint key.
void Game::navKeys(sim::World&) {}

}  // namespace game
