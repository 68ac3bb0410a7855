// A campaign at war with full traffic: the cost of one tick, and one
// simulated hour run at pace 256 with its per-step median and worst step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "alloc_counter.h"
#include "cpu_clock.h"
#include "sim/bases.h"
#include "sim/world.h"

namespace {

constexpr int kHourSteps = 3600 * sim::kTicksPerSecond;
// Past the declaration of war and the first convoys.
constexpr double kWarmUpS = 900;

// The boat keeps station 1.3 km west of its tender, in home waters but out
// of the mooring ring, so the ladder runs and the hostiles keep their distance.
sim::Input holdStation(const sim::World& w) {
  const double d = sim::Dist(w.Player->Pos, sim::BaseTable()[0].Pos);
  if (d < 1260) return {.Thrust = 0.2};
  if (d > 1360) return {.Thrust = -0.2};
  return {};
}

std::unique_ptr<sim::World> campaignAtWar() {
  auto w = sim::NewRealMap(99);
  while (w->T < kWarmUpS) w->Step(holdStation(*w));
  w->DrainEvents();
  return w;
}

void step(sim::World& w) {
  w.Player->HP = 160;  // the patrol must outlast the measurement
  w.Step(holdStation(w));
  w.events.clear();
}

void BM_CampaignStepAtWar(benchmark::State& state) {
  auto w = campaignAtWar();
  const long before = benchsupport::allocations();
  for (auto _ : state) {
    step(*w);
    benchmark::DoNotOptimize(w->T);
  }
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["escalation"] = w->Escalation;
  state.counters["ships"] = static_cast<double>(w->Entities.size());
}
BENCHMARK(BM_CampaignStepAtWar);

void BM_CampaignHourAtPace256(benchmark::State& state) {
  std::vector<double> micros(kHourSteps);
  double median = 0, worst = 0;
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = campaignAtWar();
    state.ResumeTiming();
    const long before = benchsupport::allocations();
    // At pace 256 a frame is 256 steps and nothing else: the hour is its steps.
    for (double& us : micros) {
      const double t0 = benchsupport::threadCpuMicros();
      step(*w);
      us = benchsupport::threadCpuMicros() - t0;
    }
    allocs = benchsupport::allocations() - before;
    worst = *std::max_element(micros.begin(), micros.end());
    std::nth_element(micros.begin(), micros.begin() + kHourSteps / 2, micros.end());
    median = micros[kHourSteps / 2];
  }
  state.counters["median_step_us"] = median;
  state.counters["worst_step_us"] = worst;
  state.counters["allocs/step"] = static_cast<double>(allocs) / kHourSteps;
}
BENCHMARK(BM_CampaignHourAtPace256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
