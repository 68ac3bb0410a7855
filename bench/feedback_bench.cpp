// The feedback path: the drain of one step's events, and a compressed frame of 256 steps with their
// drains next to the same steps without them.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "game/game.h"
#include "sim/autopilot.h"

namespace {

std::unique_ptr<game::Game> missionGame() {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(99);
  return g;
}

// A busy step's events: a ping, a kill and its blast, a hit on the own boat,
// a new track, an order with its banner and a fleet message.
std::vector<sim::Event> busyStep(const sim::World& w) {
  sim::Vec2 p = w.Player->Pos;
  return {
      {sim::EventType::Ping, p, 60, 0, sim::Kind::None, "ACTIVE PING — LIT UP"},
      {sim::EventType::Explosion, p, 40, 0, sim::Kind::Torpedo, ""},
      {sim::EventType::Sunk, p, 0, 0, sim::Kind::Corvette, "CORVETTE SUNK — 500 PTS"},
      {sim::EventType::HullHit, p, 60, 6, sim::Kind::Player, "HULL HIT — DEPTH CHARGE"},
      {sim::EventType::Track, {}, 0, 0, sim::Kind::Merchant, "SONAR TRACK — FORMING"},
      {sim::EventType::Tasking, {}, 0, 0, sim::Kind::None, "TASKED: OBJECTIVE KOMPAS"},
      {sim::EventType::Fleet, {}, 0, 0, sim::Kind::None, "FLEET — WAR. QUOTA IS TEN"},
  };
}

// Allocations of the drain itself: the queue is refilled outside the count.
void BM_DrainBusyStep(benchmark::State& state) {
  auto g = missionGame();
  sim::World& w = *g->world;
  const std::vector<sim::Event> batch = busyStep(w);
  long drainAllocs = 0, logLines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g->feedback.age(false, g->sounds);  // effects age as they would, one update per step
    w.events = batch;
    long before = benchsupport::allocations();
    state.ResumeTiming();
    g->feedback.drain(w, g->sounds);
    state.PauseTiming();
    drainAllocs += benchsupport::allocations() - before;
    logLines += 6;
    state.ResumeTiming();
  }
  auto perIter = [&state](long n) {
    return benchmark::Counter(static_cast<double>(n) / static_cast<double>(state.iterations()));
  };
  state.counters["drain allocs/iter"] = perIter(drainAllocs);
  state.counters["log lines/iter"] = perIter(logLines);
}
BENCHMARK(BM_DrainBusyStep);

// One frame at 256x: every step followed by the track note and, with
// drains, the event drain (budget: a 16.7 ms frame).
template <bool WithDrain>
void BM_Frame256Steps(benchmark::State& state) {
  auto g = missionGame();
  sim::World& w = *g->world;
  for (int i = 0; i < 600; ++i) w.Step(sim::Autopilot(w));
  g->feedback.drain(w, g->sounds);
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) {
      w.Step(sim::Autopilot(w));
      w.NoteTrack();
      if constexpr (WithDrain)
        g->feedback.drain(w, g->sounds);
      else
        w.events.clear();
    }
    g->feedback.age(false, g->sounds);
  }
}
BENCHMARK(BM_Frame256Steps<false>)->Name("Frame256Steps/stepsOnly")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame256Steps<true>)->Name("Frame256Steps/withDrain")->Unit(benchmark::kMillisecond);

}  // namespace
