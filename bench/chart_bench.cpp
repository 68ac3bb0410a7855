// One full 1280 x 800 frame of the tactical chart (view 0) with 40 entities
// of mixed kinds around the own boat: at the default span, close in among the
// Calamian islands, and zoomed out to the whole globe.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game/game.h"
#include "sim/world.h"

namespace {

using sim::Kind;

constexpr int kEntities = 40;
constexpr Kind kMix[] = {Kind::Merchant,    Kind::Corvette, Kind::Torpedo,     Kind::Inbound,
                         Kind::Decoy,       Kind::Storm,    Kind::OTH,         Kind::TacNuke,
                         Kind::ICBM,        Kind::Drone,    Kind::DepthCharge, Kind::Debris,
                         Kind::Interceptor, Kind::SCTorpedo};

// Entities spread over the chart, hulls and drones held at a firm quality.
void populate(sim::World& w, double span) {
  for (int i = 0; i < kEntities; ++i) {
    sim::Entity e;
    e.Kind = kMix[i % std::size(kMix)];
    double a = i * 2.399, r = span * (0.08 + 0.4 * (i % 7) / 7.0);
    e.Pos = sim::Shift(w.Player->Pos, r * std::cos(a), r * std::sin(a));
    e.Heading = a;
    e.Speed = 6;
    e.Len = e.Kind == Kind::Corvette ? 95 : 160;
    e.Age = 2;
    e.Fuse = 5;
    e.Traffic = i % 3 == 0 ? sim::Traffic::Cargo : sim::Traffic::None;
    const sim::Entity& added = w.Add(e);
    if (sim::IsHull(e.Kind) || e.Kind == Kind::Drone) {
      sim::Contact& c = w.Contacts[added.ID];
      c.ID = added.ID, c.Kind = e.Kind, c.Pos = e.Pos, c.Quality = 0.9, c.Traffic = e.Traffic;
    }
  }
}

std::unique_ptr<game::Game> chartGame(double lon, double lat, double span) {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  g->chart.viewSpan = span;
  g->world->Player->Pos = {lon, lat};
  populate(*g->world, std::min(span, 40000.0));
  return g;
}

// A still camera reuses the cached backdrop; a moving one (here a pixel a
// frame) redraws sea, grid and land every frame.
void drawFrames(benchmark::State& state, double lon, double lat, double span) {
  const bool moving = state.range(0) != 0;
  auto g = chartGame(lon, lat, span);
  platform::Image screen(game::kScreenW, game::kScreenH);
  const double metresPerPx = span / game::kChartW;
  for (auto _ : state) {
    if (moving) g->world->Player->Pos = sim::Shift(g->world->Player->Pos, metresPerPx, 0);
    g->Draw(screen);
    benchmark::ClobberMemory();
  }
}

void BM_ChartDefaultSpan(benchmark::State& state) {
  drawFrames(state, 119.3, 12.2, game::kDefaultSpan);
}
void BM_ChartCalamian20km(benchmark::State& state) {
  drawFrames(state, 120.1, 11.95, 20000);
}
void BM_ChartWholeGlobe(benchmark::State& state) {
  drawFrames(state, 119.3, 12.2, 40'075'000);
}
BENCHMARK(BM_ChartDefaultSpan)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartCalamian20km)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWholeGlobe)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
