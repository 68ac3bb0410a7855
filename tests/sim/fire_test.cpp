// Fire control: the solution's checks in their order of precedence, the launch
// of every slot field by field, and a held trigger paced by the reload clocks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/bases.h"
#include "sim/fire.h"
#include "weapons_fixture.h"

namespace sim {
namespace {

using testing::addHull;
using testing::emptySea;
using testing::holdContact;

// Fixture: an empty sea with the clock at 100 s and one merchant 1000 m east of the boat, held as
// a contact and designated, so an untouched fixture gives a valid MK-9 shot ("in the MK-9
// envelope" fires with no change).
struct FireControl : ::testing::Test {
  // Loops that rebuild the world assign a new one here and then call SetUp again; the new world
  // replaces the old one, so `target` and any reference into the old world must be taken again
  // afterwards.
  std::unique_ptr<World> w = emptySea();
  Entity* target = nullptr;

  void SetUp() override {
    w->SetClock(100);
    // addHull returns a reference into the world, so `target` is pointed at the new hull on every
    // SetUp.
    target = &addHull(*w, {.kind = Kind::Merchant, .noise = 1300, .east = 1000});
    holdContact(*w, *target);
    // FireSolution finds the designated contact through this ID; setting SelTarget to -1 is how
    // the cases remove the designation.
    w->SelTarget = target->ID;
  }
  // The contact the fire solution judges, keyed by the designated target's ID; cases change its
  // range, bearing, quality or flags through this.
  Contact& contact() { return w->Contacts[target->ID]; }
  // Adds a strike-flagged entity of the given kind `east` metres east of the boat (negative is
  // west); the interceptor cases use it as the inbound threat.
  Entity& addStrike(Kind kind, double east) {
    Entity s;
    s.Kind = kind;
    s.Strike = true;
    s.Pos = Shift(w->Player->Pos, east, 0);
    return w->Add(s);
  }
};

// Looks up a base by name and fails the test if it is missing, but still returns the negative
// index it got.
int baseNamed(std::string_view name) {
  int idx = baseIndex(name);
  EXPECT_GE(idx, 0) << name;
  return idx;
}

// The table is ordered by precedence: each case changes one thing from the fixture, and when two
// refusals could apply, the one checked first wins. For example, slot 2 with a 2 s reload and an
// empty magazine reports the reload, not NO AMMO.
TEST_F(FireControl, EveryRefusalInItsOrderOfPrecedence) {
  struct Case {
    const char* what;
    int slot;
    std::function<void(FireControl&)> set;
    std::string text;
  };
  // range and bearing build setters that overwrite one contact field, so each threshold case reads
  // as its number: 1900 m passes for the MK-9 and 1950 m fails, bearing 0.55 passes and -0.56
  // fails.
  auto range = [](double m) { return [m](FireControl& f) { f.contact().Range = m; }; };
  auto bearing = [](double b) { return [b](FireControl& f) { f.contact().Bearing = b; }; };
  auto none = [](FireControl&) {};
  // SLBM tasking alone does not clear the shot; "SLBM off the net" shows it also needs Networked.
  auto tasked = [](FireControl& f) {
    f.w->ArmICBMTasking();
    f.w->Networked = true;
  };
  // Reload text is rounded to a tenth of a second, so 0.45 s left on the shared tubes shows as
  // "RELOAD 0.5s". STORM passes at 15.0 m and is refused at 15.1 m. SC passes at 650 m and is
  // refused at 700 m.
  const Case cases[] = {
      {"in the MK-9 envelope", 0, none, "WEAPONS FREE"},
      {"tubes reloading", 0, [](FireControl& f) { f.w->tubeCD = f.w->T + 1.2; }, "RELOAD 1.2s"},
      {"SC shares the tubes", 1, [](FireControl& f) { f.w->tubeCD = f.w->T + 0.45; },
       "RELOAD 0.5s"},
      {"reload before ammunition", 2,
       [](FireControl& f) { f.w->mslCD = f.w->T + 2, f.w->Ammo[2] = 0; }, "RELOAD 2.0s"},
      {"empty magazine", 0, [](FireControl& f) { f.w->Ammo[0] = 0; }, "NO AMMO"},
      {"SLBM without tasking", 5, none, "NO STRIKE TASKING RECEIVED"},
      {"SLBM at a destroyed objective", 5,
       [&](FireControl& f) { tasked(f), f.w->ICBMComplete = true; }, "OBJECTIVE ALREADY DESTROYED"},
      {"SLBM off the net", 5, [](FireControl& f) { f.w->ArmICBMTasking(); },
       "RAISE MAST — DATALINK"},
      {"SLBM aimed at a blue base", 5,
       [&](FireControl& f) {
         tasked(f);
         f.w->ICBMAimSet = true;
         // An SLBM aim point 850 m east of a friendly base is refused as BLUE FORCE.
         f.w->ICBMAim = Shift(BaseTable()[baseNamed("TENDER NORTH")].Pos, 850, 0);
       },
       "BLUE FORCE"},
      {"SLBM with a new aim after the objective fell", 5,
       [&](FireControl& f) {
         // After the objective has fallen, setting a new aim point, here 5 km north of the
         // objective, clears the "already destroyed" refusal.
         tasked(f);
         f.w->ICBMComplete = true;
         f.w->ICBMAimSet = true;
         f.w->ICBMAim = Shift(kObjectivePoint, 0, 5000);
       },
       "WEAPONS FREE"},
      {"SLBM tasked and linked", 5, tasked, "WEAPONS FREE"},
      {"interceptor with nothing inbound", 6, none, "NO INBOUND"},
      {"interceptor against a strike at any range", 6,
       [](FireControl& f) { f.addStrike(Kind::ICBM, 400000); }, "WEAPONS FREE"},
      {"interceptor ignores the own missiles", 6,
       [](FireControl& f) { f.addStrike(Kind::ICBM, 4000).Strike = false; }, "NO INBOUND"},
      {"tac nuke at a blue base", 4,
       [&](FireControl& f) { f.w->BaseAim = baseNamed("TENDER FRONT"); }, "BLUE FORCE"},
      {"tac nuke at an enemy base off the net", 4,
       [&](FireControl& f) { f.w->BaseAim = baseNamed("SCS PICKET"); },
       "RAISE MAST / DATALINK REQUIRED"},
      {"tac nuke at an enemy base on the net", 4,
       [&](FireControl& f) { f.w->BaseAim = baseNamed("SCS PICKET"), f.w->Networked = true; },
       "WEAPONS FREE"},
      {"tac nuke at a dead base falls back to the contact", 4,
       [&](FireControl& f) {
         ensureBaseDead(*f.w);
         f.w->BaseAim = baseNamed("SCS PICKET");
         // With the aimed base marked dead and nothing designated, the tac nuke falls back to
         // contact targeting and reports NO TARGET.
         f.w->BaseDead[f.w->BaseAim] = true;
         f.w->SelTarget = -1;
       },
       "NO TARGET"},
      {"no designation", 0, [](FireControl& f) { f.w->SelTarget = -1; }, "NO TARGET"},
      {"designated contact lost", 0, [](FireControl& f) { f.w->Contacts.clear(); }, "NO TARGET"},
      {"friendly contact", 0, [](FireControl& f) { f.contact().Friendly = true; }, "BLUE FORCE"},
      {"civilian contact", 1, [](FireControl& f) { f.contact().Traffic = Traffic::Cargo; },
       "CIVILIAN"},
      {"MK-9 at 1.9 km", 0, range(1900), "WEAPONS FREE"},
      {"MK-9 at 1.95 km", 0, range(1950), "TGT 1.95km > MK-9 1.9km"},
      {"MK-9 off bearing", 0, bearing(-0.56), "OFF BEARING"},
      {"MK-9 at the bearing limit", 0, bearing(0.55), "WEAPONS FREE"},
      {"SC at 650 m", 1, range(650), "WEAPONS FREE"},
      {"SC beyond 650 m", 1, range(700), "TGT 0.70km > SC 0.7km"},
      {"SC out of alignment inside its range", 1,
       [](FireControl& f) { f.contact().Range = 600, f.contact().Bearing = 0.09; },
       "ALIGN HEADING"},
      {"STORM at 15.0 m", 2, [](FireControl& f) { f.w->Player->Depth = 15.0; }, "WEAPONS FREE"},
      {"STORM at 15.1 m", 2, [](FireControl& f) { f.w->Player->Depth = 15.1; }, "SURFACE TO 15 M"},
      {"STORM with the net's track and the mast down", 2,
       [](FireControl& f) {
         // At 10 m STORM meets its depth limit. Own quality is 0.1 and net quality 0.3; the track
         // comes from the net, so with Networked off the refusal is the datalink.
         f.w->Player->Depth = 10;
         f.contact().Quality = 0.1, f.contact().NetQ = 0.3;
       },
       "RAISE MAST — DATALINK"},
      {"STORM with a poor track", 2,
       [](FireControl& f) {
         // With both own and net quality at 0.1 there is no usable track at all, so the refusal is
         // the contact data.
         f.w->Player->Depth = 10;
         f.contact().Quality = 0.1, f.contact().NetQ = 0.1;
       },
       "BAD CONTACT DATA"},
      {"STORM beyond 2.6 km", 2,
       [](FireControl& f) { f.w->Player->Depth = 10, f.contact().Range = 2700; },
       "TGT 2.70km > STORM 2.6km"},
      {"KRAIT off the net", 3, none, "RAISE MAST / DATALINK REQUIRED"},
      {"KRAIT without a network solution", 3,
       [](FireControl& f) {
         // KRAIT needs Networked. Net quality 0.14 is refused, while 0.15 passes even with own
         // quality at 0.
         f.w->Networked = true;
         f.contact().Quality = 0.1, f.contact().NetQ = 0.14;
       },
       "NO NETWORK TARGET SOLUTION"},
      {"KRAIT on the net's track", 3,
       [](FireControl& f) {
         f.w->Networked = true;
         f.contact().Quality = 0.0, f.contact().NetQ = 0.15;
       },
       "WEAPONS FREE"},
      {"tac nuke on a networked contact far out", 4,
       [](FireControl& f) { f.w->Networked = true, f.contact().Range = 40000; }, "WEAPONS FREE"},
      {"slot above the magazine", 7, none, "NO SUCH WEAPON"},
      {"slot below the magazine", -1, none, "NO SUCH WEAPON"},
  };
  // Each case rebuilds the world and reruns SetUp, because the fixture's own SetUp ran only once;
  // without this, one case's changes would carry into the next.
  for (const Case& c : cases) {
    w = emptySea();
    SetUp();
    w->SelWeapon = c.slot;
    c.set(*this);
    FireCheck check = FireSolution(*w);
    EXPECT_EQ(check.Text(), c.text) << c.what;
    // Ready must be true exactly when the text is WEAPONS FREE, and false for every refusal.
    EXPECT_EQ(check.Ready, c.text == "WEAPONS FREE") << c.what;
  }
}

// A refused launch emits one Misfire event with the refusal text, no source kind and a zero
// position. It leaves the MK-9's 24 rounds, the shot count and the tube clock unchanged, and adds
// no entity.
TEST_F(FireControl, ARefusalIsOneMisfireAndSpendsNothing) {
  w->SelWeapon = 0;
  contact().Range = 1950;
  w->FireWeapon();
  auto events = w->DrainEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Type, EventType::Misfire);
  EXPECT_EQ(events[0].Msg, "TGT 1.95km > MK-9 1.9km");
  EXPECT_EQ(events[0].Who, Kind::None);
  EXPECT_EQ(events[0].Pos, Vec2{});
  EXPECT_EQ(w->Ammo[0], 24);
  EXPECT_EQ(w->ShotsFired, 0);
  EXPECT_EQ(w->tubeCD, 0);
  // The two entities are the boat and the target merchant.
  EXPECT_EQ(w->Entities.size(), 2u);
}

// Every slot is fired with all its checks met. Each launch adds one live weapon entity with the
// listed kind, speed, fuel and length, and emits one event naming it at the weapon's position and
// depth. It spends one round of the slot's start load, counts one shot and sets the slot's reload
// clock to T plus its reload.
TEST_F(FireControl, EachLaunchCreatesItsWeaponAndSaysSo) {
  struct Case {
    int slot;
    Kind kind;
    double speed, fuel, len;
    EventType type;
    std::string_view msg;
    // Pointer to the World member that holds this slot's reload clock; slots 0 and 1 share tubeCD.
    double World::*clock;
    double reload;
  };
  const Case cases[] = {
      {0, Kind::Torpedo, 2, 210, 7, EventType::Fire, "TUBE FIRE — MK-9 AWAY", &World::tubeCD, 1.2},
      {1, Kind::SCTorpedo, 10, 55, 6, EventType::Fire, "SC TORP AWAY — STRAIGHT RUN",
       &World::tubeCD, 0.9},
      {2, Kind::Storm, 20, 40, 9, EventType::Missile, "STORM AWAY — BREAKSURFACE OK", &World::mslCD,
       2.5},
      {3, Kind::OTH, 20, 160, 11, EventType::Missile, "KRAIT OTH AWAY — NET TARGETED",
       &World::othCD, 4},
      {4, Kind::TacNuke, 24, 200, 11, EventType::Missile, "TAC NUKE AWAY — AREA KILL",
       &World::tacCD, 8},
      {5, Kind::ICBM, 26, 360, 13, EventType::Missile, "SLBM AWAY — BALLISTIC RUN", &World::icbmCD,
       20},
      {6, Kind::Interceptor, 40, 30, 6, EventType::Missile, "INTERCEPTOR AWAY", &World::hyperCD,
       1.5},
  };
  for (const Case& c : cases) {
    w = emptySea();
    SetUp();
    Entity& own = *w->Player;
    own.Heading = 0.1;
    // Only slot 2 comes up to 12 m, inside STORM's 15 m limit; every other launch happens at 60 m.
    own.Depth = c.slot == 2 ? 12 : 60;
    // Network and SLBM tasking are both set, so slots 3 and 5 meet their own conditions in the
    // same setup as the rest.
    w->Networked = true;
    w->ArmICBMTasking();
    // An inbound strike 3000 m west gives the interceptor a target; that is why slot 6 expects
    // heading pi (due west).
    Entity& inbound = addStrike(Kind::TacNuke, -3000);
    contact().Range = 600;  // inside every envelope
    w->SelWeapon = c.slot;
    w->FireWeapon();
    auto events = w->DrainEvents();
    ASSERT_EQ(events.size(), 1u) << c.slot << " " << events[0].Msg;
    const Entity& wpn = *w->Entities.back();
    EXPECT_EQ(wpn.Kind, c.kind);
    EXPECT_EQ(wpn.Speed, c.speed);
    EXPECT_EQ(wpn.Fuel, c.fuel);
    EXPECT_EQ(wpn.Len, c.len);
    EXPECT_TRUE(wpn.Alive);
    EXPECT_EQ(events[0].Type, c.type);
    EXPECT_EQ(events[0].Msg, c.msg);
    EXPECT_EQ(events[0].Who, c.kind);
    EXPECT_EQ(events[0].Pos, wpn.Pos);
    EXPECT_EQ(events[0].Depth, wpn.Depth);
    EXPECT_EQ(w->Ammo[c.slot], WeaponTable()[c.slot].StartLoad - 1);
    EXPECT_EQ(w->ShotsFired, 1);
    // The member pointer selects the clock this slot's launch must have set.
    EXPECT_DOUBLE_EQ((*w).*c.clock, w->T + c.reload);
    // Slots 0 and 1 start at the boat's 60 m depth, 34.1 m from the boat; every missile starts at
    // depth 0 on the boat's position.
    bool torpedo = c.slot <= 1;
    EXPECT_EQ(wpn.Depth, torpedo ? 60 : 0) << c.slot;
    EXPECT_NEAR(Dist(own.Pos, wpn.Pos), torpedo ? 34.1 : 0, 1e-5) << c.slot;
    // SC expects TargetID 0, SLBM -1, the interceptor the inbound strike's ID, and every other
    // slot the designated merchant.
    int expectTarget = c.slot == 1 ? 0 : c.slot == 5 ? -1 : c.slot == 6 ? inbound.ID : target->ID;
    EXPECT_EQ(wpn.TargetID, expectTarget) << c.slot;
    // Slots 0–2 keep the boat's 0.1 heading. The SLBM points at the objective and the interceptor
    // west. KRAIT and the tac nuke point at 0, due east, where the merchant lies.
    double expectHeading = c.slot <= 2   ? 0.1
                           : c.slot == 5 ? Aim(own.Pos, kObjectivePoint)
                           : c.slot == 6 ? kPi
                                         : 0;
    EXPECT_NEAR(wpn.Heading, expectHeading, 1e-9) << c.slot;
  }
}

// The MK-9 takes the contact's position, velocity (-3, 1) and the fix time 100 at launch. Fired on
// heading 0 at speed 2, its Vel.X is 2. A launch at clock 0 records the fix time as minus one
// tick, not 0.
TEST_F(FireControl, TheMK9CarriesItsFirstFixAndNeverRecordsItAtZero) {
  contact().Vel = {-3, 1};
  w->FireWeapon();
  const Entity& a = *w->Entities.back();
  EXPECT_EQ(a.LastKnown, contact().Pos);
  EXPECT_EQ(a.TargetVel, (Vec2{-3, 1}));
  EXPECT_EQ(a.LastFixAt, 100);
  EXPECT_NEAR(a.Vel.X, 2, 1e-12);
  w->SetClock(0);
  // The clock was moved back, so the tube clock is cleared to let the second shot pass the reload
  // check.
  w->tubeCD = 0;
  w->FireWeapon();
  EXPECT_DOUBLE_EQ(w->Entities.back()->LastFixAt, -kTick);
}

// Off the net, STORM uses its own sonar position even though the net picture has quality 0.95.
// Once Networked, it takes the net's position and velocity.
TEST_F(FireControl, TheStormTakesTheBetterPicture) {
  w->Player->Depth = 10;
  Contact& c = contact();
  c.NetPos = Shift(c.Pos, 200, 0);
  c.NetVel = {5, 0};
  c.NetQ = 0.95;
  w->SelWeapon = 2;
  w->FireWeapon();
  EXPECT_EQ(w->Entities.back()->LastKnown, c.Pos) << "off the net: own sonar";
  w->Networked = true;
  // Resets the missile reload clock so the second STORM is not refused.
  w->mslCD = 0;
  w->FireWeapon();
  EXPECT_EQ(w->Entities.back()->LastKnown, c.NetPos);
  EXPECT_EQ(w->Entities.back()->TargetVel, (Vec2{5, 0}));
}

// A tac nuke aimed at a base on the net becomes a ground strike with no target ID, flying to the
// base table's position, and reports a base strike.
TEST_F(FireControl, ATacNukeAtABaseFliesToItsPosition) {
  w->Networked = true;
  w->SelWeapon = 4;
  w->BaseAim = baseNamed("SCS PICKET");
  w->FireWeapon();
  const Entity& m = *w->Entities.back();
  EXPECT_TRUE(m.Ground);
  EXPECT_EQ(m.TargetID, -1);
  EXPECT_EQ(m.LastKnown, BaseTable()[w->BaseAim].Pos);
  EXPECT_EQ(w->DrainEvents().back().Msg, "TAC NUKE AWAY — BASE STRIKE");
}

// One trigger pull per tick for 120 ticks. The first pull fires, and the next reports "RELOAD
// 1.2s". Misfires follow until the tube clock runs out at event 72, so 1.2 s is 72 ticks. That
// gives 2 fires and 118 misfires.
TEST_F(FireControl, AHeldTriggerFiresAtTheReloadPaceAndMisfiresBetween) {
  std::vector<Event> events;
  for (int i = 0; i < 120; ++i) {
    w->FireWeapon();
    // Events are appended in tick order, so an event's index is the tick it came from.
    for (Event& e : w->DrainEvents()) events.push_back(e);
    w->SetClock(w->T + kTick);
  }
  EXPECT_EQ(testing::countOf(events, EventType::Fire), 2);  // at 0 s and at 1.2 s
  EXPECT_EQ(testing::countOf(events, EventType::Misfire), 118);
  EXPECT_EQ(events[1].Msg, "RELOAD 1.2s");
  EXPECT_EQ(events[72].Type, EventType::Fire);
}

// MissDistance is the distance from a point to the segment between the two ends, held to those
// ends. A point 1200 m along a 1000 m run with no offset is 200 m past the end. A point 300 m
// behind and 400 m off is 500 m from the start. A run of no length gives the plain distance, 100
// m.
TEST(PathGeometry, MissDistanceIsTheGapToTheRunBetweenItsEnds) {
  const Vec2 from{119, 12}, to = Shift(from, 1000, 0);
  struct Case {
    const char* what;
    Vec2 a, b;
    double east, north, miss;
  } cases[] = {
      {"abeam the middle", from, to, 500, 200, 200},
      {"on the run", from, to, 500, 0, 0},
      {"past the target", from, to, 1200, 0, 200},
      {"behind the boat", from, to, -300, 400, 500},
      {"a run of no length", from, from, 0, 100, 100},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MissDistance(c.a, c.b, Shift(from, c.east, c.north)), c.miss, 0.5) << c.what;
}

// NeutralInPath reports a held neutral near the run from the boat to the target for guided slots.
// Cargo 250 m off the MK-9's run is reported and 350 m is not. Neutrals near STORM and KRAIT runs
// are reported, and one just past the target counts for SC. It returns nothing for the area
// weapon, a hostile hull, a neutral held at quality 0.03, or when nothing is designated.
TEST_F(FireControl, ANeutralHeldNearTheRunToTheTargetIsInThePath) {
  struct Case {
    const char* what;
    int slot;
    double east, north;
    Traffic traffic;
    double quality;
    bool inPath;
  } cases[] = {
      {"cargo 250 m off the MK-9's run", kSlotMK9, 500, 250, Traffic::Cargo, 0.9, true},
      {"cargo 350 m off it", kSlotMK9, 500, 350, Traffic::Cargo, 0.9, false},
      {"fishing just past the target", kSlotSC, 1200, 100, Traffic::Fishing, 0.9, true},
      {"cruise ship across the STORM's run", kSlotStorm, 400, 0, Traffic::Cruise, 0.9, true},
      {"cargo across the KRAIT's run", kSlotKrait, 400, 0, Traffic::Cargo, 0.9, true},
      {"an area weapon is not asked", kSlotTacNuke, 400, 0, Traffic::Cargo, 0.9, false},
      {"a hostile hull on the run", kSlotMK9, 400, 0, Traffic::None, 0.9, false},
      {"a neutral the boat does not hold", kSlotMK9, 400, 0, Traffic::Cargo, 0.03, false},
  };
  for (const Case& c : cases) {
    w = emptySea();
    SetUp();
    // The bystander is placed relative to the boat, with the merchant target 1000 m east, so
    // `east` runs along the line of fire.
    Entity& other = addHull(*w, {.east = c.east, .north = c.north, .traffic = c.traffic});
    holdContact(*w, other, c.quality);
    const Contact* found = NeutralInPath(*w, c.slot);
    EXPECT_EQ(found ? found->ID : -1, c.inPath ? other.ID : -1) << c.what;
  }
  w = emptySea();
  SetUp();
  w->SelTarget = -1;
  addHull(*w, {.east = 400, .traffic = Traffic::Cargo});
  holdContact(*w, *w->Entities.back());
  EXPECT_EQ(NeutralInPath(*w, kSlotMK9), nullptr) << "no target, no path";
}

// Weapon kinds map to slots 0–6 with their short names. Non-weapon kinds and an out-of-range value
// give kNoSlot and "WPN". A fresh World starts every slot at its table load.
TEST(WeaponTable, SlotsNamesAndKinds) {
  const Kind kinds[] = {Kind::Torpedo, Kind::SCTorpedo, Kind::Storm,      Kind::OTH,
                        Kind::TacNuke, Kind::ICBM,      Kind::Interceptor};
  const std::string_view names[] = {"MK-9", "SC", "STORM", "KRAIT", "TNUKE", "SLBM", "INTCP"};
  for (int slot = 0; slot < kWeaponSlots; ++slot) {
    EXPECT_EQ(WeaponSlotOf(kinds[slot]), slot);
    EXPECT_EQ(ShortWeaponName(kinds[slot]), names[slot]);
  }
  for (Kind k :
       {Kind::Player, Kind::Inbound, Kind::DepthCharge, Kind::None, static_cast<Kind>(99)}) {
    EXPECT_EQ(WeaponSlotOf(k), kNoSlot);
    EXPECT_EQ(ShortWeaponName(k), "WPN");
  }
  World fresh;
  for (int slot = 0; slot < kWeaponSlots; ++slot)
    EXPECT_EQ(fresh.Ammo[slot], WeaponTable()[slot].StartLoad);
  EXPECT_EQ(WeaponTable()[0].Label, "1 MK-9 HOMING TORP");
  EXPECT_EQ(WeaponTable()[6].Caption, "kills inbound nuke");
}

}  // namespace
}  // namespace sim
