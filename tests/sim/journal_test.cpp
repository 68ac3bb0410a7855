// The cruise journal: which events enter it, its cap and its order, and the
// alert-band announcer that feeds it.
#include "sim/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign_fixture.h"

#include "sim/world.h"

namespace sim {
namespace {

struct JournalCase {
  EventType type;
  std::string msg;
  bool kept;
};

TEST(Journal, KeepsOnlyTheSignificantEventsWithAMessage) {
  const JournalCase cases[] = {
      {EventType::Sunk, "CORVETTE SUNK — 500 PTS", true},
      {EventType::FriendlyFire, "FRIENDLY FIRE — LOST 2000 PTS", true},
      {EventType::Fleet, "FLEET — WAR. QUOTA IS TEN", true},
      {EventType::Fleet, "", false},
      {EventType::Array, "TOWED ARRAY AT STATION — RF UP", true},
      {EventType::Array, "REELING IN ARRAY — RF FEED DARK", true},
      {EventType::Array, "ARRAY REELING — RECEIVER ALREADY DARK", false},  // a refusal
      {EventType::Mast, "MAST STOWED — EM-QUIET", false},
      {EventType::Ping, "ACTIVE PING — LIT UP", false},
      {EventType::HullHit, "HULL HIT — DEPTH CHARGE", false},
  };
  for (const JournalCase& c : cases) {
    auto w = testing::waveless(1);
    w->SetClock(42);
    w->emit(c.type, {}, 0, 0, Kind::None, c.msg);
    ASSERT_EQ(w->events.size(), 1u) << "every event is still queued for the shell";
    EXPECT_EQ(w->Journal.size(), c.kept ? 1u : 0u) << name(c.type) << " " << c.msg;
    if (c.kept) {
      EXPECT_EQ(w->Journal[0].Msg, c.msg);
      EXPECT_EQ(w->Journal[0].T, 42);
    }
  }
}

TEST(Journal, KeepsTheNewest400OldestFirstInTheirStorage) {
  auto w = New(1);
  for (int i = 0; i < 400; ++i)
    w->emit(EventType::Sunk, {}, 0, 0, Kind::None, "SUNK #" + std::to_string(i));
  ASSERT_EQ(w->Journal.size(), 400u);
  const JournalLine* storage = w->Journal.data();
  for (int i = 400; i < 900; ++i) {
    w->SetClock(i);
    w->emit(EventType::Sunk, {}, 0, 0, Kind::None, "SUNK #" + std::to_string(i));
  }
  ASSERT_EQ(w->Journal.size(), 400u);
  EXPECT_EQ(w->Journal.front().Msg, "SUNK #500");
  EXPECT_EQ(w->Journal.back().Msg, "SUNK #899");
  EXPECT_EQ(w->Journal.back().T, 899);
  EXPECT_EQ(w->Journal.data(), storage) << "a full journal reuses its lines";
  for (std::size_t i = 1; i < w->Journal.size(); ++i)
    ASSERT_LT(w->Journal[i - 1].T, w->Journal[i].T);
}

TEST(Journal, The401stLineDropsTheFirst) {
  auto w = New(1);
  for (int i = 0; i <= 400; ++i)
    w->emit(EventType::Tasking, {}, 0, 0, Kind::None, "ORDERS " + std::to_string(i));
  EXPECT_EQ(w->Journal.front().Msg, "ORDERS 1");
}

struct AlertCase {
  const char* name;
  std::vector<double> levels;  // the alert at each successive announcement
  std::vector<std::string> announced;
};

TEST(AlertBands, AnnounceEachRiseOnceAndNeverAFall) {
  const std::string warm = "ALERT WARM — TRAFFIC QUICKENING";
  const std::string hot = "ALERT HOT — HUNTERS COMMITTED";
  const AlertCase cases[] = {
      {"calm", {0, 0.2, 0.329}, {}},
      {"warm, held", {0.33, 0.4, 0.5, 0.65}, {warm}},
      {"warm then hot", {0.4, 0.66, 0.9}, {warm, hot}},
      {"straight to hot skips warm", {0.2, 0.7, 0.7}, {hot}},
      {"falls and rises again", {0.5, 0.1, 0.5, 0.2, 0.8, 0.3, 0.9}, {warm, hot}},
  };
  for (const AlertCase& c : cases) {
    auto w = testing::waveless(1);
    for (double level : c.levels) {
      w->Alert = level;
      w->noteAlert();
    }
    std::vector<std::string> seen;
    for (const Event& e : w->DrainEvents()) {
      EXPECT_EQ(e.Type, EventType::Alert) << c.name;
      EXPECT_EQ(e.Who, Kind::None) << c.name;
      seen.push_back(e.Msg);
    }
    EXPECT_EQ(seen, c.announced) << c.name;
    ASSERT_EQ(w->Journal.size(), c.announced.size()) << c.name << ": alerts are journaled";
  }
}

}  // namespace
}  // namespace sim
