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
#include "busy_sea.h"
#include "sim/seafloor.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace {

constexpr int kWindowSteps = 3000;  // 50 s

void reportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
}

// What runs beside the step: nothing, or the campaign's traffic pass.
enum Setup { bare, forcesOnly, forcesAndTraffic };

void BM_ForcesStep(benchmark::State& state) {
  const auto setup = static_cast<Setup>(state.range(0));
  const bool trafficPass = setup == forcesAndTraffic;
  auto w = benchsupport::busySea(setup != bare, trafficPass);
  if (sim::floorAt(*w, benchsupport::kStation) < 400)
    state.SkipWithError("station is not deep water");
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
