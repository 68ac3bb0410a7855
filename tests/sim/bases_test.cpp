// Base lookups and the per-world base flags.
#include "sim/bases.h"

#include <gtest/gtest.h>

#include "sim/campaign.h"
#include "sim/world.h"

namespace sim {
namespace {

constexpr int kFront = 0, kLagona = 10, kPalawan = 9;

Vec2 north(Vec2 p, double metres) {
  return Shift(p, 0, metres);
}

TEST(BaseTable, FourteenBasesByName) {
  EXPECT_EQ(BaseTable().size(), 14u);
  EXPECT_EQ(baseIndex("TENDER FRONT"), kFront);
  EXPECT_EQ(baseIndex("OAHU STAGING"), 13);
  EXPECT_EQ(baseIndex("NOWHERE"), -1);
}

TEST(BaseFlags, OldDeadListIsLengthenedAndWrongHeldListReplaced) {
  World w;
  w.BaseDead = {false, true, false};
  ensureBaseDead(w);
  ASSERT_EQ(w.BaseDead.size(), 14u);
  EXPECT_TRUE(w.BaseDead[1]);
  EXPECT_EQ(std::count(w.BaseDead.begin(), w.BaseDead.end(), true), 1);

  w.baseHeld = {true, true};
  ensureBaseHeld(w);
  EXPECT_EQ(w.baseHeld, std::vector<bool>(14, false));
  w.baseHeld[3] = true;
  ensureBaseHeld(w);
  EXPECT_TRUE(w.baseHeld[3]);  // the right length is kept as it is
}

TEST(BaseFlags, AliveAndDeadLookups) {
  World w;  // an empty flag list reads as nothing destroyed
  EXPECT_TRUE(BaseAliveIdx(w, kFront));
  EXPECT_FALSE(BaseAliveIdx(w, -1));
  EXPECT_FALSE(BaseAliveIdx(w, 14));
  w.BaseDead[kLagona] = true;
  EXPECT_FALSE(BaseAliveIdx(w, kLagona));
  EXPECT_TRUE(baseIsDead(w, BaseTable()[kLagona]));
  EXPECT_FALSE(baseIsDead(w, BaseTable()[kFront]));
  EXPECT_FALSE(baseIsDead(w, Base{"NOWHERE", {0, 0}, true, 1}));
}

TEST(BaseAt, NearestLivingBaseWithinAtLeast800Metres) {
  World w;
  ensureBaseDead(w);  // the queries only read the flags
  const Vec2 front = BaseTable()[kFront].Pos;
  EXPECT_EQ(BaseAt(w, north(front, 700).X, north(front, 700).Y, 100), kFront);
  EXPECT_EQ(BaseAt(w, north(front, 900).X, north(front, 900).Y, 100), -1);
  EXPECT_EQ(BaseAt(w, north(front, 900).X, north(front, 900).Y, 1000), kFront);
  // Between FRONT and LAGONA (5.5 km apart), the nearer one.
  EXPECT_EQ(BaseAt(w, 119.3, 12.24, 3000), kLagona);
  w.BaseDead[kLagona] = true;
  EXPECT_EQ(BaseAt(w, 119.3, 12.24, 5000), kFront);
}

TEST(InHomeWaters, FirstLivingFriendlyBaseCloserThan1400Metres) {
  World w;
  ensureBaseDead(w);  // the queries only read the flags
  const Vec2 front = BaseTable()[kFront].Pos;
  EXPECT_EQ(inHomeWaters(w, north(front, 1300).X, north(front, 1300).Y), front);
  EXPECT_FALSE(inHomeWaters(w, north(front, 1500).X, north(front, 1500).Y));
  // PALAWAN STAGING is hostile: no home waters round it.
  const Vec2 palawan = BaseTable()[kPalawan].Pos;
  EXPECT_FALSE(inHomeWaters(w, palawan.X, palawan.Y));
  w.BaseDead.assign(14, false);
  w.BaseDead[kFront] = true;
  EXPECT_FALSE(inHomeWaters(w, front.X, front.Y));
}

TEST(BaseNameNear, StrictlyNearerWinsAndTiesGoToTheEarlierRow) {
  // FRONT at 119.3 and PALAWAN STAGING at 119.18 share latitude 12.2.
  EXPECT_EQ(baseNameNear(119.25, 12.2), "TENDER FRONT");
  EXPECT_EQ(baseNameNear(119.23, 12.2), "PALAWAN STAGING");
  EXPECT_EQ(baseNameNear(119.24, 12.2), "TENDER FRONT");
  EXPECT_EQ(baseNameNear(-157.95, 20.86), "OAHU STAGING");
}

}  // namespace
}  // namespace sim
