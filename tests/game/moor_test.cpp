// The moor capture flag: a worn boat coming into the forward tender, which
// the HUD shows going through the mooring procedure and then reloading.
#include <gtest/gtest.h>

#include "game/game.h"
#include "sim/bases.h"
#include "sim/fire.h"

namespace game {
namespace {

TEST(MoorCapture, AWornBoatComesInAndReloadsOnceStopped) {
  auto g = bootGame({.go = true, .noaudio = true, .coast = 1, .seed = 4, .moor = true}, {});
  sim::World& w = *g->world;
  const sim::Entity& own = *w.Player;
  EXPECT_NEAR(sim::Dist(own.Pos, sim::BaseTable()[0].Pos), 300, 1);
  EXPECT_EQ(own.Depth, 50);
  EXPECT_EQ(own.Speed, 3);
  EXPECT_EQ(own.HP, 55);
  EXPECT_EQ(w.Ammo, (std::array<int, sim::kWeaponSlots>{2, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sim::Mooring(w), sim::MooringState::MoorAllStop);

  bool reloaded = false;
  for (int i = 0; i < 60 * 120 && !reloaded; ++i) {
    w.Step({});
    for (const sim::Event& e : w.DrainEvents()) reloaded |= e.Type == sim::EventType::Resupply;
  }
  EXPECT_TRUE(reloaded);
  EXPECT_TRUE(sim::fullLoad(w));
  EXPECT_EQ(sim::Mooring(w), sim::MooringState::Moored);
}

}  // namespace
}  // namespace game
