#include "game/game.h"

namespace game {

// Designates the contact or base under a chart click.
void Game::designateClick(sim::World&) {}

}  // namespace game
