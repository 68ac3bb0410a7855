// Tests that need a sound device choose SDL's audio driver: "dummy" plays
// in real time without hardware; an unknown name stands for a machine with
// no sound card. The environment is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/game.h"

namespace game {

class AudioDriver : public ::testing::Test {
 protected:
  void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  void SetUp() override {
    if (const char* was = std::getenv("SDL_AUDIODRIVER")) saved_ = was;
    use("dummy");
  }
  void TearDown() override {
    if (saved_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

// The voices of a pool that are sounding now.
inline int voicesPlaying(const voicePool& pool) {
  int n = 0;
  for (const auto& voice : pool.players) n += voice->isPlaying() ? 1 : 0;
  return n;
}

// Stops every voice of the game, so the next sound asked for stands alone.
inline void hushAll(Game& g) {
  for (auto [pool, buffer] : g.soundBanks()) {
    for (auto& voice : pool->players) voice->rewind();
  }
}

}  // namespace game
