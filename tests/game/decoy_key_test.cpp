// The helm's decoy key: E drops one noisemaker the frame it goes down.
#include <gtest/gtest.h>

#include "game/game.h"

namespace game {
namespace {

using platform::Key;

TEST(DecoyKey, EDeploysOneDecoyPerPressAndHoldingItDropsNoMore) {
  auto g = bootGame(CaptureFlags{.noaudio = true}, {});
  platform::InputState enter;
  enter.press(Key::Enter);
  g->Update(enter);  // a mission starts
  ASSERT_NE(g->world, nullptr);
  const int rack = g->world->Decoys;
  platform::InputState press;
  press.press(Key::E);
  g->Update(press);
  EXPECT_EQ(g->world->Decoys, rack - 1);
  // Held on for five seconds, past the launcher's interval: still just one.
  platform::InputState held;
  held.held.set(static_cast<int>(Key::E));
  for (int i = 0; i < 300; ++i) g->Update(held);
  EXPECT_EQ(g->world->Decoys, rack - 1);
}

}  // namespace
}  // namespace game
