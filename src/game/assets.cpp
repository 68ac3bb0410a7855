#include "game/game.h"

namespace game {

// The high or low alarm tone.
void Game::playAlarm(bool) {}

}  // namespace game
