// Tests that need a sound device choose SDL's audio driver: "dummy" plays in
// real time without hardware; an unknown name stands for a machine with no
// sound card. The environment is restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform {

class AudioDriver : public ::testing::Test {
 protected:
  void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  void SetUp() override {
    if (const char* was = std::getenv("SDL_AUDIODRIVER")) saved_ = was;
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

}  // namespace platform
