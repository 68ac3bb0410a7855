// The event log through a real Game: a message repeated within seconds folds
// into one line with a count, at the newest position, a held trigger's
// refusals among them. That the log comes back with a resumed patrol is
// tested with the save slot (save_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/format.h"
#include "game/palette.h"
#include "mission_fixture.h"
#include "sim/journal.h"

namespace game {
namespace {

using platform::Key;

constexpr std::string_view kCrush = "HULL CRUSH — DIVE TOO DEEP";
constexpr std::string_view kMoored = "BLUE MOORED UP — SUBIC BAY";
constexpr int kSecond = 60;  // updates

class EventLog : public MissionFixture {
 protected:
  void frames(int n, const platform::InputState& in = {}) {
    for (int i = 0; i < n; ++i) g->Update(in);
  }
  // The event is logged by the next update's drain; then the rest of a
  // second of play. Answers the world time of the drain.
  double emitThenASecond(sim::EventType type, std::string_view msg) {
    w().emit(type, w().Player->Pos, 0, 0, sim::Kind::None, std::string(msg));
    frames(1);
    double drainedAt = w().T;
    frames(kSecond - 1);
    return drainedAt;
  }
  // Where in the log the lines that carry this message stand, counted or not.
  std::vector<std::size_t> linesOf(std::string_view msg) const {
    std::vector<std::size_t> at;
    const auto& log = g->feedback.log;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (sim::sameMessage(sim::splitCount(log[i].s).msg, msg)) at.push_back(i);
    }
    return at;
  }
  const logLine& line(std::size_t i) const { return g->feedback.log[i]; }
};

TEST_F(EventLog, RepeatsASecondApartFoldIntoOneLineAtTheNewestPlace) {
  const std::string crush(kCrush);
  double newest = 0;
  for (int i = 0; i < 7; ++i) newest = emitThenASecond(sim::EventType::HullHit, kCrush);
  std::vector<std::size_t> at = linesOf(kCrush);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(line(at[0]).s, crush + " ×7");
  EXPECT_EQ(line(at[0]).c, palette::red);
  EXPECT_EQ(line(at[0]).at, newest) << "the line takes the newest repeat's stamp";
  const auto secs = static_cast<long>(newest);
  EXPECT_EQ(line(at[0]).t, format("%02ld:%02ld", secs / 60, secs % 60));

  // Another message between: the repeat joins its line, which moves past it.
  emitThenASecond(sim::EventType::Docked, kMoored);
  emitThenASecond(sim::EventType::HullHit, kCrush);
  at = linesOf(kCrush);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(line(at[0]).s, crush + " ×8");
  ASSERT_EQ(linesOf(kMoored).size(), 1u);
  EXPECT_GT(at[0], linesOf(kMoored)[0]);

  // Once the window has passed, the message starts a line of its own.
  frames(static_cast<int>(sim::kRepeatFoldS * kSecond));
  emitThenASecond(sim::EventType::HullHit, kCrush);
  at = linesOf(kCrush);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(line(at[0]).s, crush + " ×8");
  EXPECT_EQ(line(at[1]).s, crush);
}

// A trigger held through a reload asks to fire on every update: one line
// counts the refusals and shows the newest time left.
TEST_F(EventLog, AHeldTriggerThroughAReloadIsOneCountedLine) {
  w().SelWeapon = 0;
  w().tubeCD = w().T + 10;
  platform::InputState trigger;
  trigger.press(Key::Space);
  frames(1, trigger);
  ASSERT_FALSE(linesOf("RELOAD 10.0s").empty());
  const std::string first = line(linesOf("RELOAD 10.0s")[0]).s;
  trigger.justPressed.reset();
  frames(89, trigger);

  std::vector<std::size_t> at = linesOf("RELOAD 10.0s");
  ASSERT_EQ(at.size(), 1u);
  sim::Repeated said = sim::splitCount(line(at[0]).s);
  EXPECT_EQ(said.count, 90);
  EXPECT_TRUE(said.msg.starts_with("RELOAD ")) << said.msg;
  EXPECT_NE(said.msg, first) << "the newest time left shows";
  EXPECT_EQ(line(at[0]).c, palette::dim);
}

}  // namespace
}  // namespace game
