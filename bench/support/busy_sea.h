// The forces of a busy sea around the own boat, for the step and frame
// benchmarks: a convoy with its escorts and two hunters running in on the
// boat, a pattern of depth charges and an enemy torpedo in the water.
#pragma once

#include <cmath>
#include <memory>

#include "sim/enemies.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace benchsupport {

inline constexpr int kEscorts = 4;
inline constexpr int kHunters = 2;
inline constexpr int kCharges = 6;
inline constexpr double kHeld = 1e9;  // a cool-down or fuse that never runs out

// A corvette in attack mode `range` metres out on `bearing` (radians from
// east), heading for the boat, already holding it on sonar.
inline sim::Entity& addAttacker(sim::World& w, int i, double bearing, double range,
                                double coolDown) {
  sim::Entity c = sim::newCorvette(
      w, i, sim::Shift(w.Player->Pos, range * std::cos(bearing), range * std::sin(bearing)));
  c.Heading = bearing + sim::kPi;
  c.Speed = 8;
  c.AttackMode = true;
  c.DCool = c.TCool = coolDown;
  sim::Entity& added = w.Add(c);
  w.Detect[added.ID] = 1;
  return added;
}

// Merchants in line south-west of the boat, each with its escort close in on
// the boat, and the hunters; the corvettes' cool-downs start at coolDown.
inline void addConvoyAndEscorts(sim::World& w, double coolDown) {
  for (int i = 0; i < kEscorts; ++i) {
    sim::Entity m;
    m.Kind = sim::Kind::Merchant;
    m.Pos = sim::Shift(w.Player->Pos, -1500, -2000 - 1200.0 * i);
    m.Heading = sim::kPi / 2;
    m.Speed = 5;
    m.HP = 40;
    m.Noise = 1300;
    const int merchant = w.Add(m).ID;
    addAttacker(w, i, 0.9 * i, 350 + 70.0 * i, coolDown).HomeID = merchant;
  }
  for (int i = 0; i < kHunters; ++i) {
    addAttacker(w, kEscorts + i, 3 + 1.2 * i, 650, coolDown).Hunter = true;
  }
}

// Charges sinking 120 m north of the boat with the given fuse, and an enemy
// torpedo 1.8 km south running in on it.
inline void addWeaponsInTheWater(sim::World& w, double fuse) {
  for (int i = 0; i < kCharges; ++i) {
    sim::Entity dc;
    dc.Kind = sim::Kind::DepthCharge;
    dc.Pos = sim::Shift(w.Player->Pos, 60.0 * i - 150, 120);
    dc.Fuse = fuse;
    dc.Len = 2;
    w.Add(dc);
  }
  sim::Entity t;
  t.Kind = sim::Kind::Inbound;
  t.Pos = sim::Shift(w.Player->Pos, 0, -1800);
  t.Depth = w.Player->Depth;
  t.Heading = sim::kPi / 2;
  t.Speed = 11;
  t.Fuel = kHeld;
  t.TargetID = w.Player->ID;
  w.Add(t);
}

// Deep water west of the Calamian lane, and the warm-up that lets every
// corvette's track form.
inline constexpr sim::Vec2 kStation{119.1, 12.35};
inline constexpr int kWarmUpSteps = 900;

// The real-map world at the station, with the busy sea's forces when asked,
// stepped through the warm-up (with the campaign's traffic pass when asked).
inline std::unique_ptr<sim::World> busySea(bool forces, bool trafficPass) {
  auto w = sim::NewRealMap(99);
  w->Player->Pos = kStation;
  w->Player->Depth = 60;
  if (forces) {
    sim::maintainSea(*w);
    benchsupport::addConvoyAndEscorts(*w, benchsupport::kHeld);
    benchsupport::addWeaponsInTheWater(*w, benchsupport::kHeld);
    for (sim::Entity* e : w->Entities) {
      if (e->Kind == sim::Kind::Drone) {
        e->LastKnown = kStation;  // the nearest drone strays over the boat
        break;
      }
    }
  }
  for (int i = 0; i < kWarmUpSteps; ++i) {
    w->Step({});
    if (trafficPass) sim::maintainSea(*w);
    w->DrainEvents();
  }
  return w;
}

}  // namespace benchsupport
