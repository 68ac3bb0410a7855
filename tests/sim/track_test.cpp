// The own boat's breadcrumb track: its first crumb, its spacing, the moored
// boat and the cap a long patrol runs into.
#include "sim/track.h"

#include <gtest/gtest.h>

#include "sim/world.h"

namespace sim {
namespace {

constexpr Vec2 kBerth{119.3, 12.2};

class Track : public ::testing::Test {
 protected:
  std::unique_ptr<World> w = New(1);
  Entity& own = *w->Player;
  void SetUp() override {
    own.Pos = kBerth;
    own.Speed = 0;
  }
};

TEST_F(Track, TheFirstNoteRecordsTheBerthEvenMooredThenNothingThere) {
  w->AtBase = true;
  w->NoteTrack();
  ASSERT_EQ(w->Track.size(), 1u);
  EXPECT_EQ(w->Track[0], kBerth);
  own.Pos = Shift(kBerth, 3000, 0);  // swung far on the mooring, still stopped
  for (int i = 0; i < 10; ++i) w->NoteTrack();
  EXPECT_EQ(w->Track.size(), 1u);
}

TEST_F(Track, AMooredBoatRecordsOnlyOnceUnderWay) {
  struct Case {
    bool atBase;
    double speed;
    bool records;
  };
  const Case cases[] = {{true, 0.4, false},
                        {true, -0.4, false},
                        {true, 0.6, true},
                        {true, -0.6, true},
                        {false, 0, true}};
  for (const Case& c : cases) {
    w->Track = {kBerth};
    w->AtBase = c.atBase;
    own.Speed = c.speed;
    own.Pos = Shift(kBerth, 2500, 0);
    w->NoteTrack();
    EXPECT_EQ(w->Track.size(), c.records ? 2u : 1u) << c.atBase << " " << c.speed;
  }
}

TEST_F(Track, CrumbsLieAtLeast2KmApart) {
  w->NoteTrack();
  for (int step = 1; step <= 30; ++step) {  // 21 km east in 700 m runs
    own.Pos = Shift(kBerth, 700.0 * step, 0);
    w->NoteTrack();
  }
  // Crumbs at 0, 2.1, 4.2, ... 21 km.
  ASSERT_EQ(w->Track.size(), 11u);
  for (std::size_t i = 1; i < w->Track.size(); ++i)
    EXPECT_NEAR(Dist(w->Track[i - 1], w->Track[i]), 2100, 1);
}

TEST_F(Track, ABoatCirclingNearItsLastCrumbAddsNothing) {
  w->NoteTrack();
  for (int i = 0; i < 360; ++i) {
    double a = i * kPi / 180;
    own.Pos = Shift(kBerth, 1900 * std::cos(a), 1900 * std::sin(a));
    w->NoteTrack();
  }
  EXPECT_EQ(w->Track.size(), 1u);
}

TEST_F(Track, ALongPatrolKeepsItsNewest4000Crumbs) {
  // Rows of crumbs 0.03 degrees (over 3 km) apart.
  auto crumb = [](int i) { return Vec2{100 + 0.03 * (i % 1000), 10 + 0.03 * (i / 1000)}; };
  for (int i = 0; i < 4100; ++i) {
    own.Pos = crumb(i);
    w->NoteTrack();
  }
  ASSERT_EQ(w->Track.size(), kTrackPoints);
  EXPECT_EQ(w->Track.front(), crumb(100));
  EXPECT_EQ(w->Track.back(), crumb(4099));
}

}  // namespace
}  // namespace sim
