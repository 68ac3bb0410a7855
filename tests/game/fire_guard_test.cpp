// The fire key's confirmation, through the Game: with a neutral ship across
// the line to the target, the first press of Space is held back and the strip
// says so, the second fires through the boat's own fire control; the
// confirmation lapses, a change of weapon asks again, and with the neutral gone
// one press fires.
#include <gtest/gtest.h>

#include "game/game.h"
#include "sim/fire.h"

namespace game {
namespace {

struct NeutralInPath : ::testing::Test {
  // The staged target 520 m ahead, a cruise liner across the line to it;
  // the stage's own press of the key is undone.
  std::unique_ptr<Game> g =
      bootGame({.noaudio = true, .seed = 5, .stage = true, .threat = true}, {});

  void SetUp() override { g->fireGuard.reset(); }
  sim::World& w() { return *g->world; }
  void press() {
    platform::InputState in;
    in.press(platform::Key::Space);
    g->Update(in);
  }
  void hold() {
    platform::InputState in;
    in.held.set(static_cast<int>(platform::Key::Space));
    g->Update(in);
  }
  void idle(int updates) {
    for (int i = 0; i < updates; ++i) g->Update({});
  }
  bool warned() { return g->fireGuard.awaiting(w(), g->tick); }
};

TEST_F(NeutralInPath, TheFirstPressIsHeldBackAndTheSecondFires) {
  ASSERT_NE(sim::NeutralInPath(w(), w().SelWeapon), nullptr);
  ASSERT_TRUE(sim::FireSolution(w()).Ready);
  EXPECT_FALSE(warned());
  press();
  EXPECT_EQ(w().ShotsFired, 0);
  EXPECT_TRUE(warned());
  for (int i = 0; i < 90; ++i) hold();  // holding the first press fires nothing
  EXPECT_EQ(w().ShotsFired, 0);
  idle(1);
  press();
  EXPECT_EQ(w().ShotsFired, 1);
  EXPECT_FALSE(warned());
  idle(2 * 60);  // confirmed: a press within the lapse fires again
  press();
  EXPECT_EQ(w().ShotsFired, 2);
}

TEST_F(NeutralInPath, TheConfirmationLapsesAndAChangeOfWeaponAsksAgain) {
  press();
  idle(kConfirmFrames);
  EXPECT_FALSE(warned()) << "the warning lapses with the wait";
  press();
  EXPECT_EQ(w().ShotsFired, 0) << "a press after the lapse is a first press again";
  idle(1);
  press();
  ASSERT_EQ(w().ShotsFired, 1);
  idle(90);  // past the tubes' reload
  platform::InputState sc;
  sc.press(platform::Key::Digit2);
  sc.press(platform::Key::Space);
  g->Update(sc);
  EXPECT_EQ(w().SelWeapon, sim::kSlotSC);
  EXPECT_EQ(w().ShotsFired, 1) << "another weapon asks again";
  EXPECT_TRUE(warned());
}

TEST_F(NeutralInPath, WithTheNeutralGoneOnePressFires) {
  const sim::Contact* neutral = sim::NeutralInPath(w(), w().SelWeapon);
  ASSERT_NE(neutral, nullptr);
  w().Ent(neutral->ID)->Alive = false;
  w().Contacts.erase(neutral->ID);
  press();
  EXPECT_EQ(w().ShotsFired, 1);
}

}  // namespace
}  // namespace game
