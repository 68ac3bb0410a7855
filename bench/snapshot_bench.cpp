// The patrol save of a busy campaign state: encoding, decoding with its
// validation, and the size of the file it makes. Budget: 20 ms each way.
#include <benchmark/benchmark.h>

#include "../tests/sim/busy_patrol.h"
#include "sim/snapshot.h"

namespace {

// The busy patrol as it is set up, and after ten more minutes of weaving
// under way (a longer track and journal, the fight played out further).
std::unique_ptr<sim::World> playedOn(int minutes) {
  auto w = sim::testing::busyPatrol(7);
  for (int i = 0; i < minutes * 3600; ++i) {
    w->Step({.Thrust = 0.6, .Rudder = (i / 900) % 2 == 0 ? 0.3 : -0.3, .Ping = i % 1200 == 1});
    w->NoteTrack();
    w->DrainEvents();
  }
  return w;
}

const sim::World& busyWorld(int minutes) {
  static const auto fresh = playedOn(0);
  static const auto later = playedOn(10);
  return minutes == 0 ? *fresh : *later;
}

void BM_Marshal(benchmark::State& state) {
  const sim::World& w = busyWorld(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    sim::MarshalResult m = sim::Marshal(&w);
    size = m.bytes.size();
    benchmark::DoNotOptimize(m.bytes.data());
  }
  state.counters["save_bytes"] = static_cast<double>(size);
  state.counters["entities"] = static_cast<double>(w.Entities.size());
}
BENCHMARK(BM_Marshal)->ArgName("minutes")->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Unmarshal(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes =
      sim::Marshal(&busyWorld(static_cast<int>(state.range(0)))).bytes;
  for (auto _ : state) {
    sim::UnmarshalResult r = sim::Unmarshal(bytes);
    benchmark::DoNotOptimize(r.world.get());
  }
  state.counters["save_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Unmarshal)->ArgName("minutes")->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
