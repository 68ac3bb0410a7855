// One tick of the real-map world with the own boat under way: bare, with the
// mast buoy up, and with the towed array streamed, among a dozen hulls.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "sim/world.h"

namespace {

constexpr int kHulls = 12;
// A wide circle off the TENDER FRONT berth keeps the boat in deep water
// however long the benchmark runs.
constexpr sim::Input kUnderWay{.Thrust = 0.5, .Rudder = 0.3};

enum Rig { bare, mast, array };

// Corvettes, half with a signals-intercept fit, and convoy merchants within
// a few kilometres, so the intercept and the pace hold have work to do.
void addHulls(sim::World& w) {
  for (int i = 0; i < kHulls; ++i) {
    sim::Entity e;
    e.Kind = i % 2 == 0 ? sim::Kind::Corvette : sim::Kind::Merchant;
    e.Sigint = i % 4 == 0;
    e.Pos = sim::Shift(w.Player->Pos, 400.0 * (i - kHulls / 2), 1500 + 150.0 * i);
    w.Add(e);
  }
}

std::unique_ptr<sim::World> rigged(Rig rig) {
  auto w = sim::NewRealMap(99);
  if (rig != bare) addHulls(*w);
  w->Player->Speed = 5;
  sim::Input first = kUnderWay;
  first.DeployMast = rig == mast;
  first.DeployArray = rig == array;
  w->Step(first);
  // Two minutes: the array at station, the intercept past its warnings, a
  // full circle sailed (every hull has met the emitter) and the first
  // compactions done.
  for (int i = 0; i < 60 * 120; ++i) {
    w->Step(kUnderWay);
    w->DrainEvents();
  }
  return w;
}

void BM_OwnBoatStep(benchmark::State& state) {
  auto rig = static_cast<Rig>(state.range(0));
  auto w = rigged(rig);
  if ((rig == mast && !w->mastUp()) || (rig == array && !w->ArrayStation)) {
    state.SkipWithError("rig did not come up");
    return;
  }
  long before = benchsupport::allocations();
  for (auto _ : state) {
    w->Step(kUnderWay);
    benchmark::DoNotOptimize(w->T);
  }
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["events"] = static_cast<double>(w->events.size());
}
BENCHMARK(BM_OwnBoatStep)
    ->Name("World::Step/RealMap/UnderWay")
    ->ArgName("rig")
    ->Arg(bare)
    ->Arg(mast)
    ->Arg(array)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
