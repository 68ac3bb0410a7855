// The demo patrol's helm: its shot, evasion, interceptor and ping rules on
// staged seas, a patrol on the real map that hunts, shakes off a torpedo
// with a decoy and goes home to rearm, and a transit that steers round the
// land in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/autopilot.h"
#include "sim/bases.h"
#include "sim/fire.h"
#include "sim/theaters.h"
#include "weapons_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::addWeapon;
using testing::emptySea;
using testing::holdContact;
using testing::HullSpec;

// A stopped boat heading east on the empty flat sea.
std::unique_ptr<World> eastbound() {
  auto w = emptySea();
  w->Player->Heading = 0;
  return w;
}

// A hostile merchant held firmly at the range and bearing (radians to port).
Contact& heldMerchant(World& w, double range, double bearing, Vec2 vel = {}) {
  const double a = w.Player->Heading + bearing;
  Entity& m = addHull(w, {.east = range * std::cos(a), .north = range * std::sin(a), .vel = vel});
  Contact& c = holdContact(w, m);
  c.Range = range;
  c.Bearing = bearing;
  return c;
}

TEST(AutopilotShots, HeavyTorpedoEnvelopeEndsAt1900MetresAnd055Radians) {
  struct Case {
    double range, bearing;
    bool fires;
  };
  for (const Case& k : {Case{1900, 0.55, true}, Case{1900.1, 0.55, false}, Case{1900, -0.55, true},
                        Case{1200, 0.56, false}}) {
    auto w = eastbound();
    const Contact& c = heldMerchant(*w, k.range, k.bearing);
    const Input in = Autopilot(*w);
    EXPECT_EQ(w->SelTarget, c.ID) << k.range << " m, " << k.bearing << " rad";
    EXPECT_EQ(in.Fire, k.fires) << k.range << " m, " << k.bearing << " rad";
    EXPECT_EQ(in.Weapon, kSlotMK9);
  }
}

TEST(AutopilotShots, NoSecondHeavyShotAtATargetAlreadyUnderAttack) {
  struct Case {
    Kind running;
    bool atDesignated;  // else at the other merchant
    bool fires;
  };
  for (const Case& k : {Case{Kind::Torpedo, true, false}, Case{Kind::Storm, true, false},
                        Case{Kind::SCTorpedo, true, true}, Case{Kind::Torpedo, false, true}}) {
    auto w = eastbound();
    const Contact& nearer = heldMerchant(*w, 900, 0.1);
    const Contact& farther = heldMerchant(*w, 1500, -0.2);
    Entity& shot = addWeapon(*w, k.running, 300, 0, 0, 20, 60);
    shot.TargetID = k.atDesignated ? nearer.ID : farther.ID;
    const Input in = Autopilot(*w);
    EXPECT_EQ(w->SelTarget, nearer.ID);
    EXPECT_EQ(in.Fire, k.fires) << "running kind " << int(k.running);
  }
}

TEST(AutopilotShots, NeverEngagesNeutralsFriendsCorvettesOrTheUnheard) {
  struct Case {
    const char* what;
    HullSpec hull;
    bool held;
  };
  const Case cases[] = {
      {"blue merchant", {.east = 800, .friendly = true, .traffic = Traffic::Blue}, true},
      {"cargo", {.east = 800, .traffic = Traffic::Cargo}, true},
      {"fishing", {.east = 800, .traffic = Traffic::Fishing}, true},
      {"cruise", {.east = 800, .traffic = Traffic::Cruise}, true},
      {"corvette", {.kind = Kind::Corvette, .east = 800}, true},
      {"unheard hostile merchant", {.east = 800}, false},
  };
  for (const Case& k : cases) {
    auto w = eastbound();
    Entity& e = addHull(*w, k.hull);
    if (k.held) holdContact(*w, e);
    const Input in = Autopilot(*w);
    EXPECT_FALSE(in.Fire) << k.what;
    EXPECT_EQ(w->SelTarget, -1) << k.what;
  }
}

TEST(AutopilotShots, InterceptorAtAStrikeInReachOverridesTheTorpedo) {
  struct Case {
    double strikeM;
    bool launcherReady;
    int interceptors;
    int weapon;
  };
  for (const Case& k : {Case{24000, true, 10, kSlotInterceptor}, Case{24760, true, 10, kSlotMK9},
                        Case{24000, false, 10, kSlotMK9}, Case{24000, true, 0, kSlotMK9}}) {
    auto w = eastbound();
    heldMerchant(*w, 1000, 0);
    Entity& strike = addWeapon(*w, Kind::TacNuke, 0, k.strikeM, -kPi / 2, 250, 300);
    strike.Strike = true;
    w->T = 50;
    w->hyperCD = k.launcherReady ? w->T : w->T + 1;
    w->Ammo[kSlotInterceptor] = k.interceptors;
    const Input in = Autopilot(*w);
    EXPECT_TRUE(in.Fire) << k.strikeM << " m";
    EXPECT_EQ(in.Weapon, k.weapon) << k.strikeM << " m";
  }
}

TEST(AutopilotHunt, WithOnlyStraightRunnersLeftItSteersStraightAtTheTarget) {
  constexpr double kBearing = 0.2;
  const Vec2 northbound{0, 7};
  auto w = eastbound();
  heldMerchant(*w, 3000, kBearing, northbound);
  const Input leading = Autopilot(*w);
  EXPECT_GT(leading.Rudder, 2.2 * kBearing + 0.1);  // aims ahead of the merchant

  w->Ammo[kSlotMK9] = 0;
  w->Ammo[kSlotStorm] = 0;
  const Input straight = Autopilot(*w);
  EXPECT_NEAR(straight.Rudder, 2.2 * kBearing, 1e-3);
  EXPECT_EQ(straight.Thrust, 1);
  EXPECT_EQ(straight.Weapon, kSlotSC);
  EXPECT_FALSE(straight.Fire);  // too far for a straight run

  auto close = eastbound();
  close->Ammo[kSlotMK9] = 0;
  close->Ammo[kSlotStorm] = 0;
  heldMerchant(*close, 600, 0.05);
  const Input shot = Autopilot(*close);
  EXPECT_TRUE(shot.Fire);
  EXPECT_EQ(shot.Weapon, kSlotSC);
}

TEST(AutopilotHunt, WithNoTargetItPingsEveryTwelveSeconds) {
  auto w = eastbound();
  std::vector<double> pings;
  while (w->T < 45) {
    w->Step(Autopilot(*w));
    for (const Event& e : w->DrainEvents()) {
      if (e.Type == EventType::Ping) pings.push_back(w->T);
    }
  }
  ASSERT_EQ(pings.size(), 4u);
  // The order is given on the tick before the step that pings: a tick late.
  for (std::size_t i = 1; i < pings.size(); ++i) {
    EXPECT_NEAR(pings[i] - pings[i - 1], 12 + kTick, 1e-9);
  }
}

// With nothing held the search sweeps the convoy lane of the leg being
// fought, so a boat moored at the Marianas or Oahu tender hunts there instead
// of sailing back thousands of kilometres to the first theatre's lane.
TEST(AutopilotHunt, SearchSweepsTheActiveLegsConvoyLane) {
  constexpr double kSweepReachM = 6100;  // 6 km north or south, 650 m east or west
  auto w = NewRealMap(99);
  for (int leg : {0, 2, 4}) {
    w->LegIndex = leg;
    const Leg active = w->ActiveLeg();
    for (double t : {0.0, 105.0, 420.0, 630.0}) {
      EXPECT_LT(Dist(w->searchWaypoint(w->Player->Pos, t), {active.LaneLon, active.LaneLat}),
                kSweepReachM)
          << active.Name << " at " << t << " s";
    }
  }
}

// A charge laid off the port bow; the broadside heading away from it is a
// 0.3 rad turn to port.
bool evades(World& w, double rangeM, double fuseS) {
  Entity& own = *w.Player;
  own.Heading = 0;
  const double a = kPi / 2 + 0.3;
  Entity& charge =
      addWeapon(w, Kind::DepthCharge, rangeM * std::cos(a), rangeM * std::sin(a), 0, 0, 0);
  charge.Fuse = fuseS;
  charge.Depth = own.Depth;
  const Input in = Autopilot(w);
  return in.Thrust == 1 && std::abs(in.Rudder - 2.5 * 0.3) < 1e-3;
}

TEST(AutopilotEvasion, ChargeThreatReachesFartherOnTheRealMap) {
  auto real = NewRealMap(3);
  EXPECT_TRUE(evades(*real, 650, 6.9));
  EXPECT_FALSE(evades(*NewRealMap(3), 650, 7.0));
  EXPECT_FALSE(evades(*emptySea(), 650, 6.9));
  EXPECT_TRUE(evades(*emptySea(), 500, 5.4));
}

// A patrol on the real map under the autopilot, every event kept.
struct Patrol {
  std::unique_ptr<World> w;
  std::vector<Event> events;

  explicit Patrol(std::int64_t seed) : w(NewRealMap(seed)) { w->DrainEvents(); }

  void step() {
    w->Step(Autopilot(*w));
    for (Event& e : w->DrainEvents()) events.push_back(std::move(e));
  }
  // Steps until the condition holds or the clock passes the limit; whether it held.
  template <class Pred>
  bool runUntil(double limitS, Pred done) {
    while (!done(*w)) {
      if (w->T >= limitS || w->Phase != Phase::Running) return false;
      step();
    }
    return true;
  }
  int count(EventType type) const {
    return static_cast<int>(std::ranges::count(events, type, &Event::Type));
  }
};

bool ownShotRunning(const World& w) {
  return std::ranges::any_of(w.Entities, [](const Entity* e) {
    return e->Alive && (e->Kind == Kind::Torpedo || e->Kind == Kind::Storm);
  });
}

Entity& inboundTorpedoAt(World& w, double rangeM) {
  Entity t;
  t.Kind = Kind::Inbound;
  t.Pos = Shift(w.Player->Pos, 0, rangeM);
  t.Depth = w.Player->Depth;
  t.Heading = Aim(t.Pos, w.Player->Pos);
  t.Speed = 11;
  t.Fuel = 130;
  t.TargetID = w.Player->ID;
  return w.Add(t);
}

// Seed 1 meets the first hostile convoy about twenty minutes in; the torpedo
// and the empty magazine are staged, since neither comes that early by itself.
TEST(AutopilotPatrol, HuntsFiresShakesOffATorpedoAndRearmsAtATender) {
  Patrol p(1);
  World& w = *p.w;
  ASSERT_TRUE(p.runUntil(1500, [](const World& w) { return ownShotRunning(w); }));
  const Contact& target = w.Contacts.at(w.SelTarget);
  EXPECT_EQ(target.Kind, Kind::Merchant);
  EXPECT_FALSE(target.Friendly || target.Civilian());

  const Entity& torpedo = inboundTorpedoAt(w, 1200);
  p.step();
  EXPECT_EQ(p.count(EventType::Decoy), 1);
  ASSERT_TRUE(p.runUntil(w.T + 140, [&](const World&) { return !torpedo.Alive; }));
  EXPECT_GT(p.count(EventType::Decoy), 1);  // another each time the rack is ready
  EXPECT_EQ(w.Phase, Phase::Running);

  w.Ammo[kSlotMK9] = w.Ammo[kSlotSC] = w.Ammo[kSlotStorm] = 0;
  ASSERT_TRUE(p.runUntil(w.T + 900, [](const World& w) { return fullLoad(w); }));
  const auto it = std::ranges::find(p.events, EventType::Resupply, &Event::Type);
  ASSERT_NE(it, p.events.end());
  EXPECT_TRUE(it->Msg.starts_with("RESUPPLY — TENDER")) << it->Msg;
}

// Seed 99's transit to TENDER WESTPAC, 2,700 km east, meets Busuanga and its
// bank square across the direct course; a helm steering straight for the
// tender ran the boat up on the surface and lay pinned off the island's west
// shore, here, for the rest of the patrol.
constexpr Vec2 kOffBusuangaWestShore{119.866, 12.2081};
const Vec2 kWestpac = BaseTable()[baseIndex("TENDER WESTPAC")].Pos;

// The title world on its transit leg, the boat at the point under way east,
// the tender's way.
std::unique_ptr<World> onTransit(Vec2 at) {
  auto w = NewRealMap(99);
  w->LegIndex = 1;
  Entity& own = *w->Player;
  own.Pos = at;
  own.Heading = 0;
  own.Speed = 12;
  own.Depth = 0;
  w->DrainEvents();
  return w;
}

TEST(AutopilotTransit, TurnsOffTheDirectCourseOnlyWhenLandBlocksIt) {
  struct Case {
    const char* where;
    Vec2 at;
    bool blocked;
  };
  for (const Case& k : {Case{"facing Busuanga", kOffBusuangaWestShore, true},
                        Case{"open water off the Calamian tender", {119.3, 12.2}, false}}) {
    auto w = onTransit(k.at);
    const double direct = clamp(2 * Aim(k.at, kWestpac), -1, 1);
    const Input in = Autopilot(*w);
    EXPECT_EQ(in.Thrust, 1) << k.where;
    if (k.blocked) {
      EXPECT_GT(std::abs(in.Rudder - direct), 0.5) << k.where;
    } else {
      EXPECT_DOUBLE_EQ(in.Rudder, direct) << k.where;
    }
  }
}

// Where the straight helm lay pinned, the boat works up the shore, rounds the
// island's northern tip and keeps on for the tender, never lying still. The
// title's own three hours from the start show the same, but cost four times
// the processor time; this takes the transit up at the shore.
TEST(AutopilotTransit, RoundsBusuangaInsteadOfLyingPinnedAgainstIt) {
  constexpr int kSampleTicks = 300 * kTicksPerSecond, kSamples = 6;
  constexpr double kNorthTipLon = 119.92;
  auto w = onTransit(kOffBusuangaWestShore);
  const Entity& own = *w->Player;
  const double startToGo = Dist(own.Pos, kWestpac);
  for (int sample = 1; sample <= kSamples; ++sample) {
    const Vec2 before = own.Pos;
    for (int i = 0; i < kSampleTicks; ++i) w->Step(Autopilot(*w));
    w->DrainEvents();
    ASSERT_EQ(w->Phase, Phase::Running);
    EXPECT_GT(Dist(before, own.Pos), 1500) << "minute " << sample * 5;  // 3.6 km at flank
  }
  EXPECT_GT(own.Pos.X, kNorthTipLon);
  EXPECT_LT(Dist(own.Pos, kWestpac), startToGo - 8000);
}

// An enemy strike that destroys the transit's tender does not end the leg:
// it ends only by mooring there, so the helm keeps for the wreck and lies
// still at it instead of setting out for the nearest living tender, an ocean
// away.
TEST(AutopilotTransit, MooresAtItsTenderEvenWhenAStrikeHasDestroyedIt) {
  constexpr int kQuarterHourTicks = 900 * kTicksPerSecond;
  const Vec2 westOfTender = Shift(kWestpac, -5000, 0);
  auto w = onTransit(westOfTender);
  ensureBaseDead(*w);
  w->BaseDead[baseIndex("TENDER WESTPAC")] = true;
  std::vector<std::string> transits;
  for (int i = 0; i < kQuarterHourTicks && w->LegIndex == 1; ++i) {
    w->Step(Autopilot(*w));
    for (const Event& e : testing::drained(*w, EventType::Transit)) transits.push_back(e.Msg);
  }
  EXPECT_EQ(w->LegIndex, 2);
  EXPECT_EQ(transits, std::vector<std::string>{"MOORED — LEG MARIANAS"});
  EXPECT_LT(Dist(w->Player->Pos, kWestpac), 1200);
}

}  // namespace
}  // namespace sim
