#include "game/game.h"

namespace game {

// Mouse and keys of the route planner.
void Game::updateRoute(sim::World&) {}

// Centres and sizes the route chart on the boat and its route.
void Game::frameRoute(sim::World&) {}

}  // namespace game
