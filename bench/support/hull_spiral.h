// A busy sea for the step benchmarks: corvettes and merchants on a spiral
// around the own boat from 250 m out to 15 km, some heard, some only reported
// by the overwatch, some neither.
#pragma once

#include <cmath>

#include "sim/world.h"

namespace benchsupport {

// Adds the hulls and returns the ID of the nearest one.
inline int addHullSpiral(sim::World& w, int count) {
  int first = 0;
  for (int i = 0; i < count; ++i) {
    sim::Entity e;
    bool corvette = i % 3 == 0;
    e.Kind = corvette ? sim::Kind::Corvette : sim::Kind::Merchant;
    e.Noise = corvette ? 950 : 1300;
    e.HP = corvette ? 95 : 40;
    e.Len = corvette ? 95 : 155;
    double range = 250.0 * (i + 1);
    double angle = 0.9 * i;
    e.Pos = sim::Shift(w.Player->Pos, range * std::cos(angle), range * std::sin(angle));
    e.Heading = angle;
    e.Speed = 4;
    sim::setCourse(e);
    int id = w.Add(e).ID;
    if (i == 0) first = id;
  }
  return first;
}

}  // namespace benchsupport
