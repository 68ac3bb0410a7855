// A patrol sailed with a scripted helm and recorded as the shell records it:
// throttle, rudder and planes changing every few seconds, pings, a route pin
// and a fleet sitrep given between ticks. For the recording tests, the -verify
// checks of the program and the verification benchmark.
#pragma once

#include <cstdint>

#include "sim/recording.h"

namespace sim::testing {

// The helm at a tick: something changes every few seconds, as under a player.
inline Input scriptedHelm(std::int64_t tick) {
  Input in;
  in.Thrust = 0.2 * static_cast<double>(1 + tick / 500 % 4);
  in.Rudder = tick / 300 % 3 == 1 ? 1 : 0;
  in.Elev = tick / 700 % 2 == 0 ? 0.5 : -0.5;
  in.Ping = tick % 1800 == 900;
  return in;
}

inline Recording recordedPatrol(std::int64_t seed, std::int64_t ticks) {
  auto w = NewRealMap(seed);
  w->DrainEvents();
  Recorder rec;
  rec.startSeed(seed, *w);
  for (std::int64_t t = 0; t < ticks && w->Phase == Phase::Running; ++t) {
    if (t == 1000) rec.noteSitrep(w->Sitrep());
    if (t == 2000) w->Route.push_back(Shift(w->Player->Pos, 3000, 3000));
    Input in = scriptedHelm(t);
    rec.beforeStep(*w, in);
    w->Step(in);
    rec.afterStep(*w);
    AfterReplayedStep(*w);
  }
  rec.seal(*w);
  return rec.rec;
}

}  // namespace sim::testing
