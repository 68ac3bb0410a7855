// Weapon-camera telemetry: seekers, lock and loss, target geometry and the
// flight summary grouped by weapon type.
#include <gtest/gtest.h>

#include <optional>

#include "sim/fire.h"
#include "sim/wcamera.h"
#include "weapons_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::addWeapon;
using testing::emptySea;
using testing::holdContact;
using testing::seconds;
using testing::weaponTick;
using testing::weaponTicks;

// A single FlightScratch is shared by every call within a test, and the clock is set to 30 s
// before each test.
struct Telemetry : ::testing::Test {
  FlightScratch scratch;
  std::unique_ptr<World> w = emptySea();
  void SetUp() override { w->SetClock(30); }
};

TEST_F(Telemetry, SeekerLabelsAndApertures) {
  EXPECT_EQ(SeekerKind::ImagingIR.String(), "IMAGING IR");
  EXPECT_EQ(SeekerKind::ActiveAcoustic.String(), "ACTIVE ACOUSTIC");
  EXPECT_EQ(SeekerKind::None.String(), "NO SEEKER");
  // A seeker value outside the named kinds falls back to the NO SEEKER label.
  EXPECT_EQ(SeekerKind{7}.String(), "NO SEEKER");
  struct Case {
    Kind kind;
    SeekerKind seeker;
    double radius;
  } cases[] = {{Kind::Torpedo, SeekerKind::ActiveAcoustic, 450},
               {Kind::Storm, SeekerKind::ImagingIR, 350},
               {Kind::OTH, SeekerKind::ImagingIR, 550},
               {Kind::TacNuke, SeekerKind::ImagingIR, 1600},
               {Kind::SCTorpedo, SeekerKind::None, 0},
               {Kind::ICBM, SeekerKind::None, 0},
               {Kind::Interceptor, SeekerKind::None, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(WeaponSeeker(c.kind), c.seeker) << Label(c.kind);
    EXPECT_EQ(SeekerAperture(c.kind), c.radius) << Label(c.kind);
  }
}

TEST_F(Telemetry, TheSCIsNeverLostAndHasNoTarget) {
  // Judging by later tests, the last two addWeapon arguments are speed and fuel. The SC reports no
  // seeker, never reports Lost even with LostTarget set, has no target and shows a range of 0.
  Entity& sc = addWeapon(*w, Kind::SCTorpedo, 0, 0, 0, 30, 50);
  sc.LostTarget = true;
  auto cam = WeaponCamera(*w, sc, scratch);
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->Name, "SC");
  EXPECT_EQ(cam->Slot, 1);
  EXPECT_EQ(cam->Seeker, SeekerKind::None);
  EXPECT_FALSE(cam->Lost);
  EXPECT_FALSE(cam->HasTarget);
  EXPECT_EQ(cam->RangeM, 0);
}

TEST_F(Telemetry, OnlyAliveOwnWeaponsReport) {
  Entity& strike = addWeapon(*w, Kind::ICBM, 1000, 0, 0, 300, 100);
  strike.Strike = true;
  Entity& spent = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, 100);
  spent.Alive = false;
  // A Strike weapon, a dead weapon and the player's own hull each give no camera, and the flight
  // summary is empty.
  EXPECT_FALSE(WeaponCamera(*w, strike, scratch));
  EXPECT_FALSE(WeaponCamera(*w, spent, scratch));
  EXPECT_FALSE(WeaponCamera(*w, *w->Player, scratch));
  EXPECT_TRUE(OwnFlight(*w, scratch).empty());
}

TEST_F(Telemetry, AnMK9DeadReckonsThenLocksOntoAnotherHull) {
  Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, 150);
  t.TargetID = 9999;  // its target was sunk and forgotten
  t.LastKnown = Shift(w->Player->Pos, 2000, 0);
  t.TargetVel = {0, 5};
  t.LastFixAt = w->T - 10;
  // TargetID names no live entity, so the target is dead-reckoned. The track is LastKnown plus
  // TargetVel times the 10 s since the fix, giving {0, 5} · 10 = 50 m north, with no length and no
  // lock.
  auto est = WeaponCamera(*w, t, scratch);
  ASSERT_TRUE(est);
  EXPECT_TRUE(est->HasTarget);
  EXPECT_FALSE(est->Locked);
  EXPECT_FALSE(est->Lost);
  EXPECT_EQ(est->TargetLen, 0);
  EXPECT_NEAR(Dist(est->TargetPos, Shift(t.LastKnown, 0, 50)), 0, 1e-6);
  Entity& other = addHull(*w, {.kind = Kind::Corvette, .east = 300, .vel = {-4, 0}});
  other.Len = 95;
  // Once a corvette sits 300 m ahead, the same weapon locks onto it. The closure is 17 + 4 = 21
  // m/s, so the ETA is 300/21 ≈ 14.3 s, and the bearing error is 0 because heading 0 points
  // straight at it.
  auto locked = WeaponCamera(*w, t, scratch);
  EXPECT_TRUE(locked->Locked);
  EXPECT_EQ(locked->TargetPos, other.Pos);
  EXPECT_EQ(locked->TargetLen, 95);
  EXPECT_NEAR(locked->RangeM, 300, 0.01);
  EXPECT_NEAR(locked->Closure, 21, 1e-3);
  EXPECT_NEAR(locked->EtaS, 300 / 21.0, 1e-3);
  EXPECT_NEAR(locked->BearErr, 0, 1e-9);
}

TEST_F(Telemetry, ATargetOpeningFasterThanTheWeaponOutrunsItsFuel) {
  // The ship is 45° off the weapon's heading and opens at about 42 m/s against 17 m/s. Closure is
  // negative, so the ETA falls back to the 100 s of fuel left.
  Entity& ship = addHull(*w, {.east = 200, .north = 200, .vel = {30, 30}});
  Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, 100);
  t.TargetID = ship.ID;
  auto cam = WeaponCamera(*w, t, scratch);
  ASSERT_TRUE(cam->Locked);
  EXPECT_LT(cam->Closure, 0);
  EXPECT_NEAR(cam->BearErr, kPi / 4, 1e-3);
  EXPECT_EQ(cam->EtaS, 100) << "never closes: the fuel runs out first";
  EXPECT_FALSE(cam->Lost);
}

TEST_F(Telemetry, AWeaponWithNothingToGoOnIsLost) {
  Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, 150);
  t.LostTarget = true;
  auto cam = WeaponCamera(*w, t, scratch);
  EXPECT_TRUE(cam->Lost);
  EXPECT_FALSE(cam->HasTarget);
  // A Ground TacNuke reports no seeker and a zero aperture, unlike the table above, but still has
  // a target from its fix and is not lost.
  Entity& base = addWeapon(*w, Kind::TacNuke, 0, 0, 0, 200, 150);
  base.Ground = true;
  base.LastFixAt = w->T;
  base.LastKnown = Shift(w->Player->Pos, 5000, 0);
  auto strike = WeaponCamera(*w, base, scratch);
  EXPECT_EQ(strike->Seeker, SeekerKind::None);
  EXPECT_EQ(strike->SeekerR, 0);
  EXPECT_TRUE(strike->HasTarget);
  EXPECT_FALSE(strike->Lost);
}

TEST_F(Telemetry, TheSummaryGroupsByTypeInFlightOrder) {
  // The SC's ETA is its 20 s of fuel. The MK-9s' fix is 5000 m off, farther than 17 m/s · 120 s =
  // 2040 m, so their group ETA is 120, the larger fuel. The ICBM strike is left out, giving three
  // groups.
  addWeapon(*w, Kind::SCTorpedo, 0, 0, 0, 30, 20);
  for (double fuel : {40.0, 120.0}) {
    Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 17, fuel);
    t.LastFixAt = w->T;
    t.LastKnown = Shift(w->Player->Pos, 0, 5000);  // farther than either fuel carries it
  }
  Entity& spent = addWeapon(*w, Kind::Storm, 0, 0, 0, 80, -0.01);
  Entity& strike = addWeapon(*w, Kind::ICBM, 0, 0, 0, 300, 100);
  strike.Strike = true;
  // The second pass through the same scratch must give identical groups.
  for (int pass = 0; pass < 2; ++pass) {
    auto groups = OwnWeaponsFlight(*w, scratch);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Name, "SC");
    EXPECT_EQ(groups[0].N, 1);
    EXPECT_EQ(groups[0].EtaS, 20);
    EXPECT_EQ(groups[1].Name, "MK-9");
    EXPECT_EQ(groups[1].N, 2);
    EXPECT_EQ(groups[1].EtaS, 120);
    EXPECT_EQ(groups[2].Name, "STORM");
    EXPECT_EQ(groups[2].EtaS, 0) << "fuel spent this tick, still alive";
    EXPECT_FALSE(groups[2].Searching);
  }
  spent.Alive = false;
  EXPECT_EQ(OwnWeaponsFlight(*w, scratch).size(), 2u);
}

TEST_F(Telemetry, GuidanceShortensTheTimeToGo) {
  Entity& ship = addHull(*w, {.east = 600});
  // The STORM is 300 m short of a ship at 600 m. The torpedo's 0.5 m/s speed makes its 2000 m fix
  // take 4000 s, beyond its 100 s of fuel.
  Entity& m = addWeapon(*w, Kind::Storm, 300, 0, 0, 60, 30);
  m.TargetID = ship.ID;
  Entity& t = addWeapon(*w, Kind::Torpedo, 0, 0, 0, 0.5, 100);
  t.LastFixAt = w->T;
  t.LastKnown = Shift(w->Player->Pos, 0, 2000);
  auto groups = OwnWeaponsFlight(*w, scratch);
  ASSERT_EQ(groups.size(), 2u);
  // 0.5 s running up from 60 to 80 m/s covers 35 m; the rest at 80 m/s.
  EXPECT_NEAR(groups[0].EtaS, 0.5 + 265 / 80.0, 1e-3) << "the STORM's lock";
  EXPECT_NEAR(groups[1].EtaS, 100, 1e-9) << "the fix is farther than the fuel lasts";
  t.Speed = 40;
  // At 40 m/s the 2000 m fix is reached in 50 s, inside the fuel, so the fix now sets the ETA.
  EXPECT_NEAR(OwnWeaponsFlight(*w, scratch)[1].EtaS, 2000 / 40.0, 0.1) << "the MK-9's last fix";
}

// Weapons that have nothing to steer for search: no fix at all, a fix older
// than the weapon follows, or the believed point reached with nothing in the
// seeker. The SC runs out its fuel whatever it passes.
TEST_F(Telemetry, WeaponsWithNothingToSteerForSearch) {
  // A negative fixAge means no fix at all. The cases bracket the ages at which each kind gives up
  // on a fix: the MK-9 between 80 and 95 s, and the KRAIT by 125 s. A KRAIT fixed 300 m away,
  // inside its 550 m aperture with no hull present, also searches.
  struct Case {
    const char* what;
    Kind kind;
    double fixAge;  // seconds, or a negative for no fix
    double fixEast;
    bool searching;
  } cases[] = {
      {"MK-9 without a fix", Kind::Torpedo, -1, 0, true},
      {"MK-9 on a fix 80 s old", Kind::Torpedo, 80, 3000, false},
      {"MK-9 on a fix 95 s old", Kind::Torpedo, 95, 3000, true},
      {"KRAIT at its fix, seeker empty", Kind::OTH, 5, 300, true},
      {"KRAIT short of its fix", Kind::OTH, 5, 3000, false},
      {"KRAIT on a fix 125 s old", Kind::OTH, 125, 3000, true},
      {"STORM on a fix 40 s old", Kind::Storm, 40, 3000, false},
      {"SC running straight", Kind::SCTorpedo, -1, 0, false},
  };
  for (const Case& c : cases) {
    Entity& e = addWeapon(*w, c.kind, 0, 0, 0, 20, 150);
    if (c.fixAge >= 0) {
      e.LastFixAt = w->T - c.fixAge;
      e.LastKnown = Shift(w->Player->Pos, c.fixEast, 0);
    }
    // Hulls are gathered before each case so that TimeToGo sees the current world. Each weapon is
    // killed afterward so that it cannot affect the cases that follow.
    gatherHulls(*w, scratch.Hulls);
    EXPECT_EQ(!TimeToGo(*w, scratch.Hulls, e), c.searching) << c.what;
    // The camera's EtaS of −1 must match TimeToGo having no answer.
    EXPECT_EQ(WeaponCamera(*w, e, scratch)->EtaS == -1, c.searching) << c.what;
    e.Alive = false;
  }
}

// A KRAIT fired through fire control at a merchant 7 km out, crossing at
// 7 m/s, its contact held throughout: the time to go read a second after
// launch, while the missile still runs up to speed, foretells the impact.
TEST_F(Telemetry, TheKraitsTimeToGoShortlyAfterLaunchForetellsItsImpact) {
  Entity& ship = addHull(*w, {.east = 7000, .vel = {0, 7}});
  ship.HP = 40;
  // The contact is refreshed every tick with quality 0.9 and the ship's true position and
  // velocity, so fire control always holds a current track.
  auto hold = [&] {
    Contact& c = holdContact(*w, ship);
    c.NetQ = 0.9, c.NetPos = ship.Pos, c.NetVel = ship.Vel, c.NetLast = w->T;
  };
  hold();
  w->Networked = true;
  w->SelTarget = ship.ID;
  w->SelWeapon = kSlotKrait;
  w->FireWeapon();
  const Entity& krait = *w->Entities.back();
  ASSERT_EQ(krait.Kind, Kind::OTH);
  const double launchedAt = w->T;
  std::optional<double> early;
  for (int i = 0; i < seconds(160) && krait.Alive; ++i) {
    weaponTick(*w);
    hold();
    // The ETA is read once, at the first tick at least 1 s after launch. The KRAIT is the only own
    // weapon, so it is group 0.
    if (!early && w->T - launchedAt >= 1) early = OwnWeaponsFlight(*w, scratch)[0].EtaS;
  }
  ASSERT_FALSE(ship.Alive) << "the KRAIT hit";
  ASSERT_TRUE(early);
  // The actual time counts from that first reading to impact, and the forecast must fall within
  // 15% of it.
  const double actual = w->T - launchedAt - 1;
  EXPECT_NEAR(*early, actual, 0.15 * actual) << "foretold " << *early << " s, took " << actual;
}

}  // namespace
}  // namespace sim
