// The simulation's hot paths: one tick of a world and the uniform draw.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "sim/world.h"

namespace {

// Times one world step on the plain and the real-map world, one uniform draw and one reseed. The
// step and draw benchmarks also report heap allocations per iteration: each takes the allocation
// count once setup is done, and reportAllocations divides the growth by the number of iterations.
void reportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
}

// Make is called with the seed 99 and must return a world pointer, so one body serves both
// sim::New and sim::NewRealMap.
template <auto Make>
void BM_WorldStep(benchmark::State& state) {
  auto w = Make(99);
  sim::Input in{.Thrust = 0.6, .Rudder = 0.3};
  for (int i = 0; i < 600; ++i) w->Step(in);  // warm up past the first compaction
  // Taken after the warm-up, so only steady-state steps are counted.
  long before = benchsupport::allocations();
  for (auto _ : state) {
    w->Step(in);
    benchmark::DoNotOptimize(w->T);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_WorldStep<sim::New>)->Name("World::Step/New");
BENCHMARK(BM_WorldStep<sim::NewRealMap>)->Name("World::Step/NewRealMap");

void BM_UniformDraw(benchmark::State& state) {
  sim::saveSource src = sim::newSaveSource(99);
  sim::uniformRand rng{&src};
  long before = benchsupport::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(rng.Float64());
  reportAllocations(state, before);
}
BENCHMARK(BM_UniformDraw);

void BM_Seed(benchmark::State& state) {
  sim::saveSource src;
  for (auto _ : state) {
    src.Seed(state.iterations());
    // Reading vec[0] keeps the seeding from being optimized away.
    benchmark::DoNotOptimize(src.vec[0]);
  }
}
BENCHMARK(BM_Seed);

}  // namespace
