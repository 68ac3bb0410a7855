// The patrol save of a busy campaign state: encoding, decoding with its
// validation, and the size of the file it makes. Budget: 20 ms each way.
#include <benchmark/benchmark.h>

#include "../tests/sim/busy_patrol.h"
#include "sim/snapshot.h"

namespace {

const sim::World& busyWorld() {
  static const auto w = sim::testing::busyPatrol(7);
  return *w;
}

void BM_Marshal(benchmark::State& state) {
  const sim::World& w = busyWorld();
  std::size_t size = 0;
  for (auto _ : state) {
    sim::MarshalResult m = sim::Marshal(&w);
    size = m.bytes.size();
    benchmark::DoNotOptimize(m.bytes.data());
  }
  state.counters["save_bytes"] = static_cast<double>(size);
  state.counters["entities"] = static_cast<double>(w.Entities.size());
}
BENCHMARK(BM_Marshal)->Unit(benchmark::kMillisecond);

void BM_Unmarshal(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = sim::Marshal(&busyWorld()).bytes;
  for (auto _ : state) {
    sim::UnmarshalResult r = sim::Unmarshal(bytes);
    benchmark::DoNotOptimize(r.world.get());
  }
  state.counters["save_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Unmarshal)->Unit(benchmark::kMillisecond);

}  // namespace
