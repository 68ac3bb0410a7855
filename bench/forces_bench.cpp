// One tick of the real-map world in the busiest state the forces make: the
// full neutral traffic steered every tick, four escorts and two hunters
// running in on the boat, a pattern of charges and an enemy torpedo in the
// water and a drone overhead; beside it the same world with no forces. The
// traffic pass is the campaign's to call each tick: measured with the step
// and without it.
//
// The window is fixed so that nothing is born or dies inside it: the
// torpedo starts 1.8 km out (about 160 s from the boat), the charges sink
// from the surface over deep water with their fuses held, and the corvettes'
// cool-downs are held, so the figure is the steady state of that picture.
// The 15 s warm-up lets every corvette's track form, and the window closes
// before a neutral ship next enters the datalink's coverage (a new contact).
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "sim/enemies.h"
#include "sim/seafloor.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace {

// Deep water west of the Calamian lane.
constexpr sim::Vec2 kStation{119.1, 12.35};
constexpr int kEscorts = 4;
constexpr int kHunters = 2;
constexpr int kCharges = 6;
constexpr double kHeld = 1e9;  // a cool-down or fuse that never runs out here
constexpr int kWarmUpSteps = 900;
constexpr int kWindowSteps = 3000;  // 50 s

void reportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
}

sim::Entity& addAttacker(sim::World& w, int i, double bearing, double range) {
  sim::Entity c = sim::newCorvette(
      w, i, sim::Shift(w.Player->Pos, range * std::cos(bearing), range * std::sin(bearing)));
  c.Heading = bearing + sim::kPi;
  c.Speed = 8;
  c.AttackMode = true;
  c.DCool = c.TCool = kHeld;
  sim::Entity& added = w.Add(c);
  w.Detect[added.ID] = 1;
  return added;
}

void addConvoyAndEscorts(sim::World& w) {
  for (int i = 0; i < kEscorts; ++i) {
    sim::Entity m;
    m.Kind = sim::Kind::Merchant;
    m.Pos = sim::Shift(w.Player->Pos, -1500, -2000 - 1200.0 * i);
    m.Heading = sim::kPi / 2;
    m.Speed = 5;
    m.HP = 40;
    m.Noise = 1300;
    const int merchant = w.Add(m).ID;
    addAttacker(w, i, 0.9 * i, 350 + 70.0 * i).HomeID = merchant;
  }
  for (int i = 0; i < kHunters; ++i) {
    addAttacker(w, kEscorts + i, 3 + 1.2 * i, 650).Hunter = true;
  }
}

void addWeaponsInTheWater(sim::World& w) {
  for (int i = 0; i < kCharges; ++i) {
    sim::Entity dc;
    dc.Kind = sim::Kind::DepthCharge;
    dc.Pos = sim::Shift(w.Player->Pos, 60.0 * i - 150, 120);
    dc.Fuse = kHeld;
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

// What runs beside the step: nothing, or the campaign's traffic pass.
enum Setup { bare, forcesOnly, forcesAndTraffic };

std::unique_ptr<sim::World> busySea(bool forces, bool trafficPass) {
  auto w = sim::NewRealMap(99);
  w->Player->Pos = kStation;
  w->Player->Depth = 60;
  if (forces) {
    sim::maintainSea(*w);
    addConvoyAndEscorts(*w);
    addWeaponsInTheWater(*w);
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

void BM_ForcesStep(benchmark::State& state) {
  const auto setup = static_cast<Setup>(state.range(0));
  const bool trafficPass = setup == forcesAndTraffic;
  auto w = busySea(setup != bare, trafficPass);
  if (sim::floorAt(*w, kStation) < 400) state.SkipWithError("station is not deep water");
  long before = benchsupport::allocations();
  for (auto _ : state) {
    w->Step({});
    if (trafficPass) sim::maintainSea(*w);
    benchmark::DoNotOptimize(w->T);
  }
  reportAllocations(state, before);
  state.counters["entities"] = static_cast<double>(w->Entities.size());
  state.counters["events"] = static_cast<double>(w->DrainEvents().size());
}
BENCHMARK(BM_ForcesStep)
    ->ArgName("setup")
    ->Arg(bare)
    ->Arg(forcesOnly)
    ->Arg(forcesAndTraffic)
    ->Iterations(kWindowSteps)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
