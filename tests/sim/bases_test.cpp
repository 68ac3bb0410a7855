// Base lookups and the per-world base flags.
#include "sim/bases.h"

#include <gtest/gtest.h>

#include "campaign_fixture.h"
#include "sim/campaign.h"
#include "sim/fire.h"
#include "sim/world.h"

namespace sim {
namespace {

// Row indices into BaseTable(). Row 0 is checked as TENDER FRONT by baseIndex below, and the later
// tests read rows 10 and 9 as TENDER LAGONA and PALAWAN STAGING.
constexpr int kFront = 0, kLagona = 10, kPalawan = 9;

// Shift takes an east offset and then a north offset in metres, as the westward offsets used later
// in this file show, so this moves a point due north.
Vec2 north(Vec2 p, double metres) {
  return Shift(p, 0, metres);
}

// The table has 14 rows, with FRONT first and OAHU STAGING last. A name that is not in the table
// answers -1 rather than failing.
TEST(BaseTable, FourteenBasesByName) {
  EXPECT_EQ(BaseTable().size(), 14u);
  EXPECT_EQ(baseIndex("TENDER FRONT"), kFront);
  EXPECT_EQ(baseIndex("OAHU STAGING"), 13);
  EXPECT_EQ(baseIndex("NOWHERE"), -1);
}

// The two repairs differ. ensureBaseDead pads a short list out to 14 rows and keeps the flags
// already set, so row 1 stays the only dead base. ensureBaseHeld throws away a list of the wrong
// length and starts again from 14 false rows.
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
  // Indices outside 0..13, here -1 and 14, answer not alive instead of reading past the table.
  EXPECT_TRUE(BaseAliveIdx(w, kFront));
  EXPECT_FALSE(BaseAliveIdx(w, -1));
  EXPECT_FALSE(BaseAliveIdx(w, 14));
  w.BaseDead[kLagona] = true;
  EXPECT_FALSE(BaseAliveIdx(w, kLagona));
}

// The radius acts as a floor of 800 m. At 700 m north, a radius of 100 still finds FRONT; at 900 m
// it does not, until the radius is raised to 1000.
TEST(BaseAt, NearestLivingBaseWithinAtLeast800Metres) {
  World w;
  ensureBaseDead(w);  // the queries only read the flags
  const Vec2 front = BaseTable()[kFront].Pos;
  EXPECT_EQ(BaseAt(w, north(front, 700).X, north(front, 700).Y, 100), kFront);
  EXPECT_EQ(BaseAt(w, north(front, 900).X, north(front, 900).Y, 100), -1);
  EXPECT_EQ(BaseAt(w, north(front, 900).X, north(front, 900).Y, 1000), kFront);
  // Between FRONT and LAGONA (5.5 km apart), the nearer one.
  EXPECT_EQ(BaseAt(w, 119.3, 12.24, 3000), kLagona);
  // Dead bases are skipped, so with LAGONA gone the same point falls back to FRONT once the radius
  // reaches it.
  w.BaseDead[kLagona] = true;
  EXPECT_EQ(BaseAt(w, 119.3, 12.24, 5000), kFront);
}

// The answer is the base's position when the boat lies within 1,400 m of a living friendly base,
// and false otherwise: 1,300 m north of FRONT counts, 1,500 m does not.
TEST(InHomeWaters, FirstLivingFriendlyBaseCloserThan1400Metres) {
  World w;
  ensureBaseDead(w);  // the queries only read the flags
  const Vec2 front = BaseTable()[kFront].Pos;
  EXPECT_EQ(inHomeWaters(w, north(front, 1300).X, north(front, 1300).Y), front);
  EXPECT_FALSE(inHomeWaters(w, north(front, 1500).X, north(front, 1500).Y));
  // PALAWAN STAGING is hostile: no home waters round it.
  const Vec2 palawan = BaseTable()[kPalawan].Pos;
  EXPECT_FALSE(inHomeWaters(w, palawan.X, palawan.Y));
  // The flags are reset so that FRONT is the only dead base; lying right on its position then
  // gives no home waters.
  w.BaseDead.assign(14, false);
  w.BaseDead[kFront] = true;
  EXPECT_FALSE(inHomeWaters(w, front.X, front.Y));
}

TEST(BaseNameNear, StrictlyNearerWinsAndTiesGoToTheEarlierRow) {
  // FRONT at 119.3 and PALAWAN STAGING at 119.18 share latitude 12.2.
  EXPECT_EQ(baseNameNear(119.25, 12.2), "TENDER FRONT");
  // 119.23 is 0.05 degrees from PALAWAN STAGING and 0.07 from FRONT, so PALAWAN wins.
  EXPECT_EQ(baseNameNear(119.23, 12.2), "PALAWAN STAGING");
  // At 119.24 both bases lie 0.06 degrees away, so the tie goes to FRONT, the earlier row (0
  // against 9).
  EXPECT_EQ(baseNameNear(119.24, 12.2), "TENDER FRONT");
  // A point in Hawaii, far from every other row, still gets the nearest row's name.
  EXPECT_EQ(baseNameNear(-157.95, 20.86), "OAHU STAGING");
}

// A boat back off TENDER FRONT after a patrol: the start's resupply is spent.
std::unique_ptr<World> backFromPatrol() {
  // The world starts moored at FRONT. The boat is moved 1,300 m west, beyond the mooring ring, and
  // updateBases runs so the tender sees it gone; the rearm test shows this is needed before the
  // tender resupplies again.
  auto w = testing::campaignWorld();
  testing::lieAt(*w, Shift(BaseTable()[kFront].Pos, -1300, 0), 0, 10);
  w->updateBases();
  // Stores, hull and decoys are run down so that fullLoad is false and a resupply shows up as HP
  // 160 and 8 decoys.
  w->Ammo = {2, 1, 0, 0, 0, 0, 0};
  w->Player->HP = 55;
  w->Decoys = 3;
  return w;
}

// Counts the Resupply events queued since the last drain; any other events drained with them are
// dropped.
int resupplies(World& w) {
  return static_cast<int>(testing::drained(w, EventType::Resupply).size());
}

struct MooringCase {
  const char* what;
  double metres;  // west of TENDER FRONT
  double speed;
  // Metres between keel and floor, since lieAt sets the depth from floorAt.
  double offBottom;
  MooringState state;
  bool resupplied;
};

// The cases bound the thresholds. Still means below 0.7 m/s (0.5 moors). Off the bottom means more
// than 1 m clear (10 m moors). The ring ends before 1,250 m.
TEST(Mooring, ResupplyOnceWhenStillAndOffTheBottomInsideTheRing) {
  const MooringCase cases[] = {
      {"drifting at 0.5 m/s, 10 m up", 1100, 0.5, 10, MooringState::Moored, true},
      {"making 0.7 m/s", 1100, 0.7, 10, MooringState::MoorAllStop, false},
      {"keel on the bottom", 1100, 0.2, 1, MooringState::MoorOffBottom, false},
      {"outside the ring", 1250, 0, 10, MooringState::MoorNone, false},
  };
  for (const MooringCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = backFromPatrol();
    testing::lieAt(*w, Shift(BaseTable()[kFront].Pos, -c.metres, 0), c.speed, c.offBottom);
    EXPECT_EQ(Mooring(*w), c.state);
    // Called twice so that a second pass on the same spot can show there is no second resupply.
    w->updateBases();
    w->updateBases();
    EXPECT_EQ(resupplies(*w), c.resupplied ? 1 : 0);
    EXPECT_EQ(fullLoad(*w), c.resupplied);
    if (!c.resupplied) continue;
    EXPECT_EQ(w->Player->HP, 160);
    EXPECT_EQ(w->Decoys, 8);
    // Once resupplied, the boat stays Moored even at 5 m/s.
    w->Player->Speed = 5;  // a resupplied boat may leave at any speed
    EXPECT_EQ(Mooring(*w), MooringState::Moored);
  }
}

// 1,190 m is still inside the ring and 1,210 m is outside, so the edge lies between them. The
// round spent from slot 0 is refilled only after the boat has crossed that edge and come back.
TEST(Mooring, TheBaseRearmsOnlyAfterTheBoatLeavesTheRing) {
  auto w = backFromPatrol();
  const Vec2 front = BaseTable()[kFront].Pos;
  testing::lieAt(*w, Shift(front, -1100, 0), 0, 10);
  w->updateBases();
  EXPECT_EQ(resupplies(*w), 1);
  w->Ammo[0] = 1;
  testing::lieAt(*w, Shift(front, -1190, 0), 0, 10);
  w->updateBases();
  EXPECT_EQ(resupplies(*w), 0);
  testing::lieAt(*w, Shift(front, -1210, 0), 0, 10);
  w->updateBases();
  testing::lieAt(*w, Shift(front, -1100, 0), 0, 10);
  w->updateBases();
  EXPECT_EQ(resupplies(*w), 1);
  EXPECT_EQ(w->Ammo[0], WeaponTable()[0].StartLoad);
}

// With FRONT dead, even 500 m off it gives MoorNone and no resupply, and the way home points to
// LAGONA, which is not near.
TEST(Mooring, ADestroyedTenderNeitherMoorsNorResupplies) {
  auto w = backFromPatrol();
  ensureBaseDead(*w);
  w->BaseDead[kFront] = true;
  testing::lieAt(*w, Shift(BaseTable()[kFront].Pos, -500, 0), 0, 10);
  EXPECT_EQ(Mooring(*w), MooringState::MoorNone);
  w->updateBases();
  EXPECT_EQ(resupplies(*w), 0);
  const RtbFix home = RtbInfo(*w);
  EXPECT_EQ(home.Name, "TENDER LAGONA");
  EXPECT_FALSE(home.Near);
  EXPECT_NEAR(home.Bearing, 0, 10);  // LAGONA lies 5.5 km to the north
}

// The fresh world starts at FRONT, yet 300 m east of LAGONA both the resupply and the way home
// name LAGONA, so mooring goes by the tender at hand.
TEST(Mooring, EachTenderOfTheCalamianPairMoorsItsOwnBoat) {
  auto w = testing::campaignWorld();
  testing::lieAt(*w, Shift(BaseTable()[kLagona].Pos, 300, 0), 0, 10);
  w->updateBases();
  EXPECT_EQ(testing::drained(*w, EventType::Resupply),
            std::vector<std::string>{"RESUPPLY — TENDER LAGONA"});
  EXPECT_EQ(RtbInfo(*w).Name, "TENDER LAGONA");
  EXPECT_TRUE(RtbInfo(*w).Near);
}

// On leg 1 the home is TENDER WESTPAC even though FRONT is nearer; the distance exceeds 2,000 km
// and the bearing stays within 0 to 360 degrees. Leg 2, and a world with no campaign, both name
// FRONT.
TEST(RtbInfo, TheTransitLegNamesItsHomeTenderEvenWhenAnotherIsNearer) {
  auto w = testing::campaignWorld();
  w->LegIndex = 1;
  const RtbFix home = RtbInfo(*w);
  EXPECT_EQ(home.Name, "TENDER WESTPAC");
  EXPECT_GT(home.Dist, 2'000'000);
  EXPECT_GE(home.Bearing, 0);
  EXPECT_LT(home.Bearing, 360);
  w->LegIndex = 2;
  EXPECT_EQ(RtbInfo(*w).Name, "TENDER FRONT");
  World empty;
  EXPECT_EQ(RtbInfo(empty).Name, "TENDER FRONT");
}

TEST(LivingTender, NearestStandingTenderAfloat) {
  World w;
  ensureBaseDead(w);
  // SUBIC BAY is nearer Manila, but it is a harbour, not a tender.
  EXPECT_EQ(livingTender(w, 120.2, 14.7), 6);  // TENDER NORTH
  // Marks every row dead, so no tender is left and the answer is -1.
  for (int i = 0; i < static_cast<int>(BaseTable().size()); ++i) w.BaseDead[i] = true;
  EXPECT_EQ(livingTender(w, 120.2, 14.7), -1);
}

}  // namespace
}  // namespace sim
