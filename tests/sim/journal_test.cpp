// The cruise journal: which events enter it, its cap and its order, and the
// alert-band announcer that feeds it.
#include "sim/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Only significant types with a non-empty message enter the journal, stamped with the clock, while
// every event still queues for the shell. The Array line "ARRAY REELING — RECEIVER ALREADY DARK"
// is left out, while its two state-change lines are kept.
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

// Sinkings far enough apart that none folds into the one before.
constexpr double kApart = 2 * kRepeatFoldS;

TEST(Journal, KeepsTheNewest400OldestFirstInTheirStorage) {
  auto w = New(1);
  for (int i = 0; i < 400; ++i) {
    w->SetClock(kApart * i);
    w->emit(EventType::Sunk, {}, 0, 0, Kind::None, "SUNK #" + std::to_string(i));
  }
  ASSERT_EQ(w->Journal.size(), 400u);
  for (int i = 400; i < 900; ++i) {
    const JournalLine* oldest = &w->Journal.front();
    w->SetClock(kApart * i);
    w->emit(EventType::Sunk, {}, 0, 0, Kind::None, "SUNK #" + std::to_string(i));
    ASSERT_EQ(&w->Journal.back(), oldest) << "a full journal writes over its oldest line, " << i;
  }
  ASSERT_EQ(w->Journal.size(), 400u);
  EXPECT_EQ(w->Journal.front().Msg, "SUNK #500");
  EXPECT_EQ(w->Journal.back().Msg, "SUNK #899");
  EXPECT_EQ(w->Journal.back().T, kApart * 899);
  for (std::size_t i = 1; i < w->Journal.size(); ++i)
    ASSERT_LT(w->Journal[i - 1].T, w->Journal[i].T);
}

// The 401st line pushes out ORDERS 0, so ORDERS 1 becomes the oldest.
TEST(Journal, The401stLineDropsTheFirst) {
  auto w = New(1);
  for (int i = 0; i <= 400; ++i) {
    w->SetClock(kApart * i);
    w->emit(EventType::Tasking, {}, 0, 0, Kind::None, "ORDERS " + std::to_string(i));
  }
  EXPECT_EQ(w->Journal.front().Msg, "ORDERS 1");
}

// The ring under the journal and the track, wherever its start has come to.
TEST(CappedRing, ReadsOldestFirstAndTrimsAHandedOverListOnItsNextAppend) {
  // A ring of capacity 4 keeps the last four of six pushes. Indexing and both iteration directions
  // start from the logical oldest, and std::rotate works through its iterators across the seam.
  cappedRing<int, 4> ring;
  for (int i = 1; i <= 6; ++i) ring.push_back(i);
  EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), (std::vector{3, 4, 5, 6}));
  EXPECT_EQ(std::vector<int>(ring.rbegin(), ring.rend()), (std::vector{6, 5, 4, 3}));
  EXPECT_EQ(ring[1], 4);
  EXPECT_EQ(ring.front(), 3);
  EXPECT_EQ(ring.back(), 6);
  std::rotate(ring.begin() + 1, ring.begin() + 2, ring.end());  // as a folded repeat moves
  EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), (std::vector{3, 5, 6, 4}));

  // A ring built from a longer list keeps all of it until the next push_back trims it to the
  // newest four.
  cappedRing<int, 4> saved(std::vector{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(saved.size(), 6u) << "a save's list comes back whole";
  saved.push_back(7);
  EXPECT_EQ(std::vector<int>(saved.begin(), saved.end()), (std::vector{4, 5, 6, 7}));
  // clear empties the ring, so the next push starts a list of one.
  saved.clear();
  saved.push_back(8);
  EXPECT_EQ(std::vector<int>(saved.begin(), saved.end()), (std::vector{8}));
}

// One journaled message said at a time, seconds after the one before.
struct Said {
  double after;
  std::string msg;
};

struct FoldCase {
  const char* name;
  std::vector<Said> said;
  std::vector<JournalLine> journal;  // what the journal then holds, oldest first
};

// A repeat of the same words within kRepeatFoldS of the previous one folds into that line as "×n",
// stamped with the latest time. Seven sayings a second apart from 100 give one line "×7" at 107.
// The window is measured from the last saying, so 107 plus kRepeatFoldS lands at 112 and still
// folds. When another line comes between, the folded line moves to newest. When only the numbers
// differ, the newest text is kept.
TEST(Journal, RepeatsWithinSecondsFoldIntoTheirLineWithACount) {
  const std::string crush = "HULL CRUSH — DIVE TOO DEEP", moored = "BLUE MOORED UP — SUBIC BAY";
  const std::vector<Said> sevenASecondApart(7, {1, crush});
  auto then = [&](std::vector<Said> more) {
    std::vector<Said> all = sevenASecondApart;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const FoldCase cases[] = {
      {"seven a second apart", sevenASecondApart, {{107, crush + " ×7"}}},
      {"one more just inside the window", then({{kRepeatFoldS, crush}}), {{112, crush + " ×8"}}},
      {"one more after the window",
       then({{kRepeatFoldS + 1, crush}}),
       {{107, crush + " ×7"}, {113, crush}}},
      {"another message between: the repeat joins its line, now the newest",
       then({{1, moored}, {1, crush}}),
       {{108, moored}, {109, crush + " ×8"}}},
      {"numbers aside, the same words: the newest text shows",
       {{1, "SUNK 800 PTS — QUOTA 3/8"}, {2, "SUNK 800 PTS — QUOTA 4/8"}},
       {{103, "SUNK 800 PTS — QUOTA 4/8 ×2"}}},
      {"other words are another line",
       {{1, "WAVE 2 CLEAR"}, {1, "WAVE 2 CONVOY"}},
       {{101, "WAVE 2 CLEAR"}, {102, "WAVE 2 CONVOY"}}},
  };
  for (const FoldCase& c : cases) {
    auto w = testing::waveless(1);
    // Time accumulates, so each Said.after is the gap since the previous saying.
    double t = 100;
    for (const Said& s : c.said) {
      w->SetClock(t += s.after);
      w->emit(EventType::Tasking, {}, 0, 0, Kind::None, s.msg);
    }
    ASSERT_EQ(w->Journal.size(), c.journal.size()) << c.name;
    for (std::size_t i = 0; i < c.journal.size(); ++i) {
      EXPECT_EQ(w->Journal[i].Msg, c.journal[i].Msg) << c.name << " line " << i;
      EXPECT_EQ(w->Journal[i].T, c.journal[i].T) << c.name << " line " << i;
    }
  }
}

// The repeat lies just before the ring's seam, the line after it just past.
TEST(Journal, ARepeatFoldsAcrossTheSeamOfAFullJournal) {
  auto w = testing::waveless(1);
  auto say = [&](double t, const std::string& msg) {
    w->SetClock(t);
    w->emit(EventType::Tasking, {}, 0, 0, Kind::None, msg);
  };
  for (int i = 0; i < 399; ++i) say(kApart * i, "ORDERS " + std::to_string(i));
  const double t = kApart * 399;
  say(t, "HOLD STATION");
  say(t + 1, "CONVOY SIGHTED");
  say(t + 2, "HOLD STATION");
  ASSERT_EQ(w->Journal.size(), 400u);
  EXPECT_EQ(w->Journal.front().Msg, "ORDERS 1");
  EXPECT_EQ(w->Journal[397].Msg, "ORDERS 398");
  EXPECT_EQ(w->Journal[398].Msg, "CONVOY SIGHTED");
  EXPECT_EQ(w->Journal.back().Msg, "HOLD STATION ×2");
  EXPECT_EQ(w->Journal.back().T, t + 2);
}

// A line's count is read back from its text, as a resumed patrol's lines
// hold it; anything short of a whole count of two or more is message.
TEST(Journal, ACountIsReadOnlyFromAWellFormedMark) {
  // splitCount takes a count only from a trailing " ×" followed by a whole number of at least 2
  // that fits. Anything else, such as ×1, a bare ×, trailing words, a negative number or an
  // oversized number, leaves the whole text as the message with count 1.
  struct Case {
    std::string text, msg;
    int count;
  } cases[] = {
      {"HULL CRUSH ×7", "HULL CRUSH", 7}, {"RELOAD 3.5s ×12", "RELOAD 3.5s", 12},
      {"HULL CRUSH", "HULL CRUSH", 1},    {"SALVO ×1", "SALVO ×1", 1},
      {"SALVO ×", "SALVO ×", 1},          {"SALVO ×7 TUBES", "SALVO ×7 TUBES", 1},
      {"SALVO ×-7", "SALVO ×-7", 1},      {"SALVO ×99999999999", "SALVO ×99999999999", 1},
  };
  for (const Case& c : cases) {
    Repeated r = splitCount(c.text);
    EXPECT_EQ(r.msg, c.msg) << c.text;
    EXPECT_EQ(r.count, c.count) << c.text;
  }
  auto w = testing::waveless(1);
  // A line already at the int maximum keeps that count when the message repeats.
  w->Journal.push_back({0, "HULL CRUSH ×2147483647"});
  w->emit(EventType::Tasking, {}, 0, 0, Kind::None, "HULL CRUSH");
  ASSERT_EQ(w->Journal.size(), 1u);
  EXPECT_EQ(w->Journal[0].Msg, "HULL CRUSH ×2147483647") << "the top count holds, not overflows";
}

struct AlertCase {
  const char* name;
  std::vector<double> levels;  // the alert at each successive announcement
  std::vector<std::string> announced;
};

// Warm is announced from 0.33 (0.329 stays calm), and hot from 0.66 (0.65 stays warm). Each is
// announced once. Jumping straight to hot skips warm, and falling and rising again repeats
// nothing. Every announcement is an Alert event with no source and is also journaled.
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
      // noteAlert is called after each level change, so each entry in levels is one announcement
      // check.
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
