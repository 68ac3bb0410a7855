// The sensor half of a tick (own sonar with the enemy's hearing, then the
// datalink picture) on the attract map with its two overwatch nodes, bare and
// with 60 hulls spread from close aboard to well beyond sonar range; and the
// per-frame contact list over the same picture.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "hull_spiral.h"
#include "sim/sonar.h"
#include "sim/world.h"

namespace {

constexpr double kDeep = 60;
constexpr double kOnTheNet = 10;  // shallow enough to be on the radio

void sensorTick(sim::World& w) {
  w.SetClock(w.T + sim::kTick);
  w.updateSonar();
  w.updateNetwork();
}

// Ten seconds of sensor ticks: every contact born, solutions formed and the
// enemy's holds saturated, so what follows is steady state.
std::unique_ptr<sim::World> settled(int hulls, bool onTheNet) {
  auto w = sim::NewRealMap(99);
  w->Player->Depth = onTheNet ? kOnTheNet : kDeep;
  benchsupport::addHullSpiral(*w, hulls);
  for (int i = 0; i < 600; ++i) sensorTick(*w);
  w->DrainEvents();
  return w;
}

void reportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(benchsupport::allocations() - before) /
                         static_cast<double>(state.iterations()));
}

void BM_SonarAndNetwork(benchmark::State& state) {
  auto w = settled(static_cast<int>(state.range(0)), state.range(1) != 0);
  state.counters["contacts"] = static_cast<double>(w->Contacts.size());
  long before = benchsupport::allocations();
  for (auto _ : state) {
    sensorTick(*w);
    benchmark::DoNotOptimize(w->Contacts);
  }
  reportAllocations(state, before);
  state.counters["events"] = static_cast<double>(w->DrainEvents().size());
}
BENCHMARK(BM_SonarAndNetwork)
    ->ArgNames({"hulls", "net"})
    ->ArgsProduct({{0, 60}, {0, 1}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ContactList(benchmark::State& state) {
  auto w = settled(60, true);
  std::vector<const sim::Contact*> list;
  sim::ContactList(*w, list);  // the buffer grows once, on the first call
  long before = benchsupport::allocations();
  for (auto _ : state) benchmark::DoNotOptimize(sim::ContactList(*w, list).size());
  reportAllocations(state, before);
}
BENCHMARK(BM_ContactList)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
