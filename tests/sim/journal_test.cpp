// The cruise journal: which events enter it, its cap and its order, and the
// alert-band announcer that feeds it.
#include "sim/journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/world.h"

namespace sim {
namespace {

struct JournalCase {
  std::string_view type;
  std::string msg;
  bool kept;
};

TEST(Journal, KeepsOnlyTheSignificantEventsWithAMessage) {
  const JournalCase cases[] = {
      {"sunk", "CORVETTE SUNK — 500 PTS", true},
      {"friendlyfire", "FRIENDLY FIRE — LOST 2000 PTS", true},
      {"fleet", "FLEET — WAR. QUOTA IS TEN", true},
      {"fleet", "", false},
      {"array", "TOWED ARRAY AT STATION — RF UP", true},
      {"array", "REELING IN ARRAY — RF FEED DARK", true},
      {"array", "ARRAY REELING — RECEIVER ALREADY DARK", false},  // a refusal
      {"mast", "MAST STOWED — EM-QUIET", false},
      {"ping", "ACTIVE PING — LIT UP", false},
      {"hullhit", "HULL HIT — DEPTH CHARGE", false},
      {"sunkish", "NOT AN EVENT TYPE", false},
  };
  for (const JournalCase& c : cases) {
    auto w = New(1);
    w->SetClock(42);
    w->emit(c.type, {}, 0, 0, 0, c.msg);
    ASSERT_EQ(w->events.size(), 1u) << "every event is still queued for the shell";
    EXPECT_EQ(w->Journal.size(), c.kept ? 1u : 0u) << c.type << " " << c.msg;
    if (c.kept) {
      EXPECT_EQ(w->Journal[0].Msg, c.msg);
      EXPECT_EQ(w->Journal[0].T, 42);
    }
  }
}

TEST(Journal, KeepsTheNewest400OldestFirstInTheirStorage) {
  auto w = New(1);
  for (int i = 0; i < 400; ++i) w->emit("sunk", {}, 0, 0, 0, "SUNK #" + std::to_string(i));
  ASSERT_EQ(w->Journal.size(), 400u);
  const JournalLine* storage = w->Journal.data();
  for (int i = 400; i < 900; ++i) {
    w->SetClock(i);
    w->emit("sunk", {}, 0, 0, 0, "SUNK #" + std::to_string(i));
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
  for (int i = 0; i <= 400; ++i) w->emit("tasking", {}, 0, 0, 0, "ORDERS " + std::to_string(i));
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
    auto w = New(1);
    for (double level : c.levels) {
      w->Alert = level;
      w->noteAlert();
    }
    std::vector<std::string> seen;
    for (const Event& e : w->DrainEvents()) {
      EXPECT_EQ(e.Type, "alert") << c.name;
      EXPECT_EQ(e.Who, 0) << c.name;
      seen.push_back(e.Msg);
    }
    EXPECT_EQ(seen, c.announced) << c.name;
    ASSERT_EQ(w->Journal.size(), c.announced.size()) << c.name << ": alerts are journaled";
  }
}

}  // namespace
}  // namespace sim
