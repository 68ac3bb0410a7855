// The live sound's costs: one mixing pass of the generator with every sound
// of the boat going at once (budget: 5 % of a core, 1.16 ms for a 1024-frame
// pass of 23.2 ms), and everything synthesized at start-up (budget: 100 ms).
#include <benchmark/benchmark.h>

#include <array>

#include "game/ambience.h"
#include "game/assets.h"

namespace {

constexpr int kPassFrames = 1024;

// Full ahead, shallow and blowing ballast, straining on the battery, the
// hull groaning, the winch and the bell going, eight contacts held and a
// torpedo closing: the most the generator ever plays.
game::AmbienceParams busiest() {
  game::AmbienceParams p;
  p.shaftHz = 71;
  p.machinery = p.brownout = p.battery = p.flow = p.cavitation = 1;
  p.creaksPerS = 2;
  p.creakLevel = p.flood = p.blow = p.winch = 1;
  p.bells = 1;
  p.lines = game::kHeardLines;
  for (int i = 0; i < game::kHeardLines; ++i)
    p.heard[static_cast<std::size_t>(i)] = {60.0F + 25.0F * static_cast<float>(i),
                                            i % 3 == 2 ? 90.0F : 0.0F, 0.5F,
                                            static_cast<float>(i % 5) / 2 - 1, i % 3 == 2};
  p.whine = 1;
  p.whineHz = 2000;
  return p;
}

void BM_AmbiencePass(benchmark::State& state) {
  static game::Ambience gen;  // 16 KB of table: kept off the stack
  gen.build();
  std::array<float, 2 * kPassFrames> out{};
  std::uint32_t bells = 0;
  for (auto _ : state) {
    game::AmbienceParams p = busiest();
    p.bells = ++bells / 64;  // a bell every 64 passes, as often as a busy helm
    gen.inbox.publish(p);
    gen.render(out.data(), kPassFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["frames"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPassFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AmbiencePass)->Unit(benchmark::kMicrosecond);

// Every buffer and table made at start-up: the six effects and the generator's table.
void BM_StartupSynthesis(benchmark::State& state) {
  static game::Ambience gen;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::wavSonarPing());
    benchmark::DoNotOptimize(game::wavFire());
    benchmark::DoNotOptimize(game::wavBlast());
    benchmark::DoNotOptimize(game::wavNuke());
    benchmark::DoNotOptimize(game::wavAlarm(false));
    benchmark::DoNotOptimize(game::wavAlarm(true));
    gen.build();
    benchmark::DoNotOptimize(gen.sine.data());
  }
}
BENCHMARK(BM_StartupSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace
