// The game's sound tests play through SDL's "dummy" driver: real players,
// no hardware.
#pragma once

#include "../platform/audio_driver.h"
#include "game/sounds.h"

namespace game {

class AudioDriver : public platform::AudioDriver {
 protected:
  void SetUp() override {
    platform::AudioDriver::SetUp();
    use("dummy");
  }
};

// The voices of a pool that are sounding now.
inline int voicesPlaying(const voicePool& pool) {
  int n = 0;
  for (const auto& voice : pool.players) n += voice->isPlaying() ? 1 : 0;
  return n;
}

// Stops every voice, so the next sound asked for stands alone.
inline void hushAll(Sounds& sounds) {
  for (auto [pool, buffer] : sounds.soundBanks()) {
    for (auto& voice : pool->players) voice->rewind();
  }
}

}  // namespace game
