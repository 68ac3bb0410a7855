// -verify of a one-hour patrol recording, beside the bare steps of the same
// hour. Budget: at least 100 times faster than real time, in CPU time
// (the "x_real_time" counter); the recording's size is shown beside it
// (budget 200 KB for an hour).
#include <benchmark/benchmark.h>

#include "../tests/sim/recorded_patrol.h"
#include "cpu_clock.h"

namespace {

constexpr std::int64_t kHourTicks = 3600 * sim::kTicksPerSecond;
constexpr double kHourSeconds = 3600;

const sim::Recording& hour() {
  static const sim::Recording rec = sim::testing::recordedPatrol(31, kHourTicks);
  return rec;
}

void reportPace(benchmark::State& state, double cpuMicros) {
  double perRun = cpuMicros / 1e6 / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = kHourSeconds / perRun;
}

void BM_VerifyHour(benchmark::State& state) {
  const sim::Recording& rec = hour();
  double cpu = 0;
  for (auto _ : state) {
    double t0 = benchsupport::threadCpuMicros();
    sim::VerifyResult r = sim::VerifyRecording(rec);
    cpu += benchsupport::threadCpuMicros() - t0;
    if (!r.ok) state.SkipWithError("the recording of the hour does not verify");
  }
  reportPace(state, cpu);
  state.counters["recording_bytes"] = static_cast<double>(sim::EncodeRecording(rec).size());
  state.counters["ticks"] = static_cast<double>(rec.Ticks());
}
BENCHMARK(BM_VerifyHour)->Unit(benchmark::kSecond)->Iterations(3);

// The baseline: the same hour stepped from the same start with the same helm,
// without reading the recording or digesting the world.
void BM_StepHour(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    double t0 = benchsupport::threadCpuMicros();
    auto w = sim::NewRealMap(31);
    w->DrainEvents();
    for (std::int64_t t = 0; t < kHourTicks && w->Phase == sim::Phase::Running; ++t) {
      w->Step(sim::testing::scriptedHelm(t));
      sim::AfterReplayedStep(*w);
    }
    cpu += benchsupport::threadCpuMicros() - t0;
  }
  reportPace(state, cpu);
}
BENCHMARK(BM_StepHour)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
