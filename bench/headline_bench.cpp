// The frame a player gets at the fastest time compression, in the busiest
// campaign state: 256 ticks, each with its track note and event drain, then
// one drawn frame of the tactical chart with the HUD. The patrol is at war
// with the full neutral traffic about, a convoy's escorts and two hunters
// attacking, depth charges and an enemy torpedo in the water and own
// torpedoes running at the convoy. Every measured frame starts from the same
// saved picture, so each one covers the same 256 ticks. It is drawn at the
// layout's own 1280 x 800 and at 2560 x 1600, a HiDPI screen's native pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "busy_sea.h"
#include "cpu_clock.h"
#include "game/game.h"
#include "own_weapon.h"
#include "sim/snapshot.h"
#include "sim/traffic.h"
#include "sim/world.h"

namespace {

constexpr std::int64_t kSeed = 99;
constexpr int kFrameTicks = 256;             // the top pace
constexpr sim::Vec2 kStation{119.1, 12.35};  // deep water west of the Calamian lane
constexpr double kFirstAttackS = 5;          // the escorts' first charges and torpedo
constexpr double kFuseS = 8;                 // the charges go off inside the first frames
constexpr int kWarmUpSteps = 600;            // the corvettes' tracks form
constexpr int kFrames = 200;

double median(std::vector<double> v) {
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

// An own torpedo out of the boat toward each merchant of the convoy.
void fireAtConvoy(sim::World& w) {
  constexpr double kTorpedoDepth = 40, kTorpedoSpeed = 17;
  for (const sim::Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != sim::Kind::Merchant || e->Friendly) continue;
    if (sim::Dist(w.Player->Pos, e->Pos) > 6000) continue;
    benchsupport::addOwnWeapon(w, sim::Kind::Torpedo, w.Player->Pos,
                               sim::Aim(w.Player->Pos, e->Pos), kTorpedoDepth, kTorpedoSpeed, e->ID,
                               e->Pos);
  }
}

// The busiest patrol, saved: its bytes restore the same picture every frame.
std::vector<std::uint8_t> busiestPatrol(game::Game& g) {
  g.newMission(kSeed);
  g.mode = game::modeMission;
  g.feedback.banner.clear();
  sim::World& w = *g.world;
  w.Player->Pos = kStation;
  w.Player->Depth = 60;
  w.DeclareWar();
  sim::maintainSea(w);
  benchsupport::addConvoyAndEscorts(w, kFirstAttackS + kWarmUpSteps / 60.0);
  for (int i = 0; i < kWarmUpSteps; ++i) {
    w.Step({});
    sim::maintainSea(w);
    g.feedback.drain(w, g.sounds);
  }
  benchsupport::addWeaponsInTheWater(w, kFuseS);
  fireAtConvoy(w);
  w.Player->HP = 160;  // the patrol must outlast the frame
  return sim::Marshal(&w).bytes;
}

void BM_FrameAtTopPace(benchmark::State& state) {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  const std::vector<std::uint8_t> saved = busiestPatrol(*g);
  platform::Image screen =
      platform::Image::fitting(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                               game::kScreenW, game::kScreenH);
  g->Draw(screen);  // the chart's backdrop and the HUD's faces
  std::vector<double> frameUs, stepUs, drawUs;
  long allocs = 0;
  std::size_t entities = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g->world = std::move(sim::Unmarshal(saved).world);
    sim::World& w = *g->world;
    const sim::Input coast{.Weapon = w.SelWeapon};
    const long before = benchsupport::allocations();
    state.ResumeTiming();
    const double start = benchsupport::threadCpuMicros();
    for (int i = 0; i < kFrameTicks; ++i) {
      const double t0 = benchsupport::threadCpuMicros();
      w.Step(coast);
      w.NoteTrack();
      g->feedback.drain(w, g->sounds);
      stepUs.push_back(benchsupport::threadCpuMicros() - t0);
    }
    const double t0 = benchsupport::threadCpuMicros();
    g->Draw(screen);
    const double end = benchsupport::threadCpuMicros();
    drawUs.push_back(end - t0);
    frameUs.push_back(end - start);
    allocs += benchsupport::allocations() - before;
    entities = w.Entities.size();
  }
  state.counters["frame_ms"] = median(frameUs) / 1e3;
  state.counters["step_us"] = median(stepUs);
  state.counters["worst_step_us"] = *std::max_element(stepUs.begin(), stepUs.end());
  state.counters["draw_ms"] = median(drawUs) / 1e3;
  state.counters["allocs/frame"] =
      static_cast<double>(allocs) / static_cast<double>(frameUs.size());
  state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_FrameAtTopPace)
    ->ArgNames({"w", "h"})
    ->Args({game::kScreenW, game::kScreenH})
    ->Args({2 * game::kScreenW, 2 * game::kScreenH})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
