// Two simulated hours of the demo's helm at the top pace, a frame drawn after
// every batch of 256 ticks: the memory the whole patrol needs at its peak and
// what a frame costs over the long run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "cpu_clock.h"
#include "game/game.h"
#include "sim/autopilot.h"

namespace {

constexpr int kBatchTicks = 256;
constexpr int kFrames = 2 * 3600 * 60 / kBatchTicks;
constexpr int kFramesPerView = 100;

double peakResidentMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_SoakPatrol(benchmark::State& state) {
  std::vector<double> frameMs;
  for (auto _ : state) {
    auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
    platform::Image screen(game::kScreenW, game::kScreenH);
    g->mode = game::modeMission;
    g->newMission(7);
    for (int frame = 0; frame < kFrames; ++frame) {
      if (frame % kFramesPerView == 0) g->viewMode = (frame / kFramesPerView) % game::kViews;
      if (g->world->Phase != sim::Phase::Running) g->newMission(8 + frame);
      const double t0 = benchsupport::threadCpuMicros();
      sim::World& w = *g->world;
      for (int i = 0; i < kBatchTicks && w.Phase == sim::Phase::Running; ++i) {
        w.Step(sim::Autopilot(w));
        w.NoteTrack();
        g->feedback.drain(w, g->sounds);
      }
      g->Draw(screen);
      frameMs.push_back((benchsupport::threadCpuMicros() - t0) / 1e3);
    }
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["peak_rss_mb"] = peakResidentMB();
  state.counters["frame_ms"] = frameMs[frameMs.size() / 2];
  state.counters["p99_frame_ms"] = frameMs[frameMs.size() * 99 / 100];
  state.counters["worst_frame_ms"] = frameMs.back();
}
BENCHMARK(BM_SoakPatrol)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
