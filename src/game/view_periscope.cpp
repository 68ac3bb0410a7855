#include "game/game.h"

namespace game {

// Dragging and clicking in the periscope view.
void Game::updatePeriscope() {}

void Game::resetPeriscope() {
  periScan = 0;
  periZoom = 1;
  periDragging = false;
}

}  // namespace game
