// A whole World::Step on the real map with 60 hulls around the own boat, bare
// and with 20 own weapons of every kind in flight: homing and dead-reckoning
// torpedoes at depth, straight runners, sea-skimmers on contact pictures and
// strategic missiles on their way, every one of them checked against the
// shore and the seabed each tick. Plus the per-frame flight summary.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "hull_spiral.h"
#include "own_weapon.h"
#include "sim/wcamera.h"
#include "sim/world.h"

namespace {

// Open Philippine Sea: kilometres of water and no coast for a long way.
constexpr sim::Vec2 kOpenSea{130, 15};
// Each repetition flies this many ticks: long enough for a steady picture,
// short enough that no weapon reaches anything or runs dry.
constexpr int kTicks = 3000;

// A weapon 30 km north of the boat, flying on north; guided ones steer by the
// nearest hull's contact (far behind them) or by an aim point far ahead.
void addWeapon(sim::World& w, int targetID, sim::Kind kind, double east, double depth,
               double speed) {
  const sim::Vec2 pos = sim::Shift(w.Player->Pos, east, 30000);
  benchsupport::addOwnWeapon(w, kind, pos, sim::kPi / 2, depth, speed, targetID,
                             sim::Shift(pos, 0, 400000));
}

void addWeapons(sim::World& w, int targetID) {
  struct Mix {
    sim::Kind kind;
    int count;
    double depth, speed;
  } mix[] = {{sim::Kind::Torpedo, 6, 40, 17},     {sim::Kind::SCTorpedo, 3, 30, 30},
             {sim::Kind::Storm, 3, 0, 80},        {sim::Kind::OTH, 3, 0, 140},
             {sim::Kind::TacNuke, 2, 0, 260},     {sim::Kind::ICBM, 2, 0, 340},
             {sim::Kind::Interceptor, 1, 0, 1100}};
  int n = 0;
  for (const Mix& m : mix) {
    for (int i = 0; i < m.count; ++i)
      addWeapon(w, targetID, m.kind, 1500.0 * n++, m.depth, m.speed);
  }
}

std::unique_ptr<sim::World> scene(bool weapons) {
  auto w = sim::NewRealMap(99);
  w->Player->Pos = kOpenSea;
  w->Player->Depth = 60;
  const int firstHull = benchsupport::addHullSpiral(*w, 60);
  for (int i = 0; i < 600; ++i) w->Step({});  // contacts formed, holds saturated
  if (weapons) addWeapons(*w, firstHull);
  w->Step({});
  w->DrainEvents();
  return w;
}

int ownInFlight(const sim::World& w) {
  sim::FlightScratch scratch;
  return static_cast<int>(sim::OwnFlight(w, scratch).size());
}

void BM_Step(benchmark::State& state) {
  auto w = scene(state.range(0) != 0);
  const int before = ownInFlight(*w);
  long allocs = benchsupport::allocations();
  for (auto _ : state) w->Step({});
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(benchsupport::allocations() - allocs) / static_cast<double>(kTicks));
  state.counters["weapons"] = before;
  state.counters["still flying"] = ownInFlight(*w);
  state.counters["events"] = static_cast<double>(w->DrainEvents().size());
}
BENCHMARK(BM_Step)
    ->ArgName("weapons")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kTicks)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OwnWeaponsFlight(benchmark::State& state) {
  auto w = scene(true);
  sim::FlightScratch scratch;
  sim::OwnWeaponsFlight(*w, scratch);  // the name index fills once
  long allocs = benchsupport::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(sim::OwnWeaponsFlight(*w, scratch).size());
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - allocs) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OwnWeaponsFlight)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
