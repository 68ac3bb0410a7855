// A campaign patrol in the thick of it, for the save tests and the snapshot
// benchmark: at war off the Calamian lane, a convoy with its escorts, a
// hunter, a friendly screen and neutral traffic about, one entity of every
// kind, weapons and charges in the water, contacts on the net, mast and array
// out, a route set, rounds spent and journal lines written, then ten seconds
// of the full tick so that everything is under way.
#pragma once

#include <memory>

#include "sim/bases.h"
#include "sim/enemies.h"
#include "weapons_fixture.h"

namespace sim::testing {

// Open water west of the Calamian lane, deep enough for charges to sink.
inline constexpr Vec2 kBusyStation{119.1, 12.35};

inline Entity& addShip(World& w, Kind kind, double east, double north, Traffic traffic,
                       bool friendly) {
  Entity e = kind == Kind::Corvette ? newCorvette(w, 0, {}) : Entity{};
  e.Kind = kind;
  e.Pos = Shift(w.Player->Pos, east, north);
  e.Heading = kPi / 2;
  e.Speed = 5;
  e.HP = kind == Kind::Corvette ? e.HP : 40;
  e.Len = kind == Kind::Corvette ? e.Len : 155;
  e.Noise = kind == Kind::Corvette ? e.Noise : 1300;
  e.Traffic = traffic;
  e.Friendly = friendly;
  setCourse(e);
  return w.Add(e);
}

inline std::unique_ptr<World> busyPatrol(std::int64_t seed) {
  auto w = NewRealMap(seed);
  Entity& own = *w->Player;
  own.Pos = kBusyStation;
  own.Depth = 40;
  own.Heading = kPi / 2;
  own.Speed = 4;    // under way, so the array streams instead of sagging
  w->DeclareWar();  // straight to war, rather than up the ladder's clock
  w->ArmICBMTasking();

  const Entity& merchant = addShip(*w, Kind::Merchant, -400, 1200, Traffic::None, false);
  addShip(*w, Kind::Merchant, -600, -2400, Traffic::None, false);
  Entity& escort = addShip(*w, Kind::Corvette, -1000, 1500, Traffic::None, false);
  escort.HomeID = merchant.ID;
  Entity& hunter = addShip(*w, Kind::Corvette, 3000, 2500, Traffic::None, false);
  hunter.Hunter = true;
  hunter.AttackMode = true;
  addShip(*w, Kind::Corvette, 1500, -1500, Traffic::None, true);
  addShip(*w, Kind::Merchant, 4000, 0, Traffic::Cargo, false);
  addShip(*w, Kind::Merchant, -3000, 3000, Traffic::Fishing, false);
  addShip(*w, Kind::Merchant, 5000, 5000, Traffic::Cruise, false);
  Entity& blue = addShip(*w, Kind::Merchant, 2000, -6000, Traffic::Blue, true);
  blue.Cycling = true;
  blue.CycleHome = blue.DockPos = blue.Pos;
  blue.CycleFar = Shift(blue.Pos, 0, 20000);
  for (Entity* e : w->Entities) {
    if (sim::IsHull(e->Kind)) holdContact(*w, *e, 0.8).NetQ = 0.5;
  }
  w->Detect[escort.ID] = 0.4;
  w->recountMerchants();

  w->SelTarget = merchant.ID;
  w->FireWeapon();  // a real launch on the designated convoy ship
  addWeapon(*w, Kind::SCTorpedo, 200, 200, kPi / 2, 20, 120);
  addWeapon(*w, Kind::Storm, 0, 100, kPi / 2, 250, 60).TargetID = hunter.ID;
  addWeapon(*w, Kind::DepthCharge, 50, 50, 0, 0, 0).Fuse = 40;
  Entity& inbound = addWeapon(*w, Kind::Inbound, 2500, 2500, -3 * kPi / 4, 18, 90);
  inbound.TargetID = own.ID;
  addWeapon(*w, Kind::Decoy, -100, 0, 0, 2, 40);
  addWeapon(*w, Kind::OTH, 0, 300, kPi / 2, 280, 200).LastKnown = Shift(kBusyStation, 0, 60000);
  addWeapon(*w, Kind::TacNuke, 0, -300, 0, 240, 300).Strike = true;
  addWeapon(*w, Kind::ICBM, 10000, 10000, kPi, 900, 400).Strike = true;
  addWeapon(*w, Kind::Interceptor, 0, 50, kPi / 4, 600, 30);
  addWeapon(*w, Kind::Debris, -2000, 1000, 0, 0, 0).Age = 5;
  w->Ammo[1] -= 1;
  w->Ammo[4] -= 2;

  w->DeployMast();
  w->DeployArray();
  w->Route = {Shift(kBusyStation, 0, 6000), Shift(kBusyStation, 4000, 9000)};
  w->RouteOn = true;
  w->RFExposure = 0.3;
  ensureBaseDead(*w);
  ensureBaseHeld(*w);
  w->BaseDead[8] = true;  // SCS PICKET lies in ruins
  w->emit(EventType::Sortie, kBusyStation, 0, 0, Kind::None, "SORTIE — CALAMIAN");
  w->emit(EventType::Tasking, kBusyStation, 0, 0, Kind::None, "CALAMIAN — SINK THEN SWEEP");
  for (int i = 0; i < 600; ++i) {
    w->Step({.Thrust = 0.4});
    w->NoteTrack();
    w->DrainEvents();
  }
  // Left in the queue: a save carries the events not yet drained.
  w->emit(EventType::Fleet, {}, 0, 0, Kind::None, "FLEET — CONVOY ON THE LANE");
  return w;
}

}  // namespace sim::testing
