// A headless game sailing a fresh patrol (seed 5) with no contacts held yet,
// and a screen to draw its frames on.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"

namespace game {

class MissionFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Game> g = bootGame(CaptureFlags{.noaudio = true}, {});
  platform::Image screen{kScreenW, kScreenH};

  void SetUp() override {
    g->newMission(5);
    g->mode = modeMission;
    w().Contacts.clear();
  }
  sim::World& w() { return *g->world; }
  // A frame as the loop draws one after an update: the displays step, then the screen is drawn.
  void show() {
    g->advanceDisplays();
    g->Draw(screen);
  }
};

}  // namespace game
