// A frame of the largest patrol the loader takes: as many entities as a save
// may list, every one a hull of the longest length held as a contact close
// about the boat, a route of every pin the planner plots and the most
// overwatch nodes, resumed through a real save. Each view, the chart at its
// default span and zoomed in, and the route planner, timed as whole frames.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game/game.h"
#include "game/view.h"
#include "sim/snapshot.h"

namespace {

using sim::Kind;

constexpr Kind kMix[] = {Kind::Merchant, Kind::Corvette, Kind::Drone, Kind::Torpedo};
constexpr int kWarmFrames = 2;

void fillToTheLimits(sim::World& w) {
  const sim::Vec2 at = w.Player->Pos;
  for (int i = 0; w.Entities.size() + 1 < sim::kSnapMaxEntities; ++i) {
    sim::Entity e;
    e.Kind = kMix[i % std::size(kMix)];
    e.Alive = true;
    const double a = i * 2.399, r = 200 + 30000.0 * (i % 97) / 97;
    e.Pos = sim::Shift(at, r * std::cos(a), r * std::sin(a));
    e.Heading = a;
    e.Speed = 5;
    e.Len = sim::kMaxBodyLength;
    sim::setCourse(e);
    const sim::Entity& added = w.Add(e);
    w.Contacts[added.ID] = {.ID = added.ID, .Kind = e.Kind, .Pos = e.Pos, .Vel = e.Vel,
                            .Range = r, .Quality = 1, .NetQ = 1, .NetPos = e.Pos};
  }
  for (std::size_t i = 0; i < sim::kMaxRoutePins; ++i) {
    const double a = 0.37 * static_cast<double>(i);
    w.Route.push_back(sim::Shift(at, 9000 * std::cos(a), 9000 * std::sin(a)));
  }
}

std::unique_ptr<game::Game> largestSaveGame(int view, double span) {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  fillToTheLimits(*g->world);
  sim::UnmarshalResult back = sim::Unmarshal(sim::Marshal(g->world.get()).bytes);
  if (!back.world) throw std::runtime_error(back.err);
  g->world = std::move(back.world);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  g->viewMode = view;
  g->chart.viewSpan = span;
  return g;
}

void BM_LargestSaveFrame(benchmark::State& state) {
  const double span = state.range(1) == 0 ? game::kDefaultSpan : 2500;
  auto g = largestSaveGame(static_cast<int>(state.range(0)), span);
  platform::Image screen(game::kScreenW, game::kScreenH);
  for (int i = 0; i < kWarmFrames; ++i) g->Draw(screen);
  for (auto _ : state) g->Draw(screen);
}

void views(benchmark::internal::Benchmark* b) {
  b->ArgNames({"view", "zoomed"});
  for (int v = 0; v < game::kViews; ++v) b->Args({v, 0});
  b->Args({game::kViewTactical, 1});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LargestSaveFrame)->Apply(views);

}  // namespace
