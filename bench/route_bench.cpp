// What a planned route costs a frame: one update and one draw at 1280 x 800
// of the tactical chart (view 0) and of the route planner (view 4, framed on
// the boat and the whole route), with no route, with the campaign's transit
// from Guam to Pearl, with the same passage in 1024 pins (as many as the save
// loader accepts), and with 1024 pins zigzagging across the Pacific in legs
// of 2000 km. The frames are timed once the route's shoal checks have
// settled; the settling benchmark times the ten frames right after a new
// mission is given its route, beside the same without one.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/game.h"
#include "game/view.h"
#include "sim/world.h"

namespace {

constexpr sim::Vec2 kOffGuam{144.55, 13.45};  // open water west of Apra Harbor
constexpr int kSettleFrames = 2000;

enum RouteCase { kNoRoute, kPearlTransit, kTransit1024, kZigzag1024 };

std::vector<sim::Vec2> route(RouteCase which) {
  switch (which) {
    case kNoRoute:
      return {};
    case kPearlTransit:
      return {{144.7, 13.4}, {-157.9, 21.3}};
    case kTransit1024: {
      // The same passage with a pin every six kilometres.
      std::vector<sim::Vec2> pins;
      const sim::Vec2 guam{144.7, 13.4}, pearl{-157.9 + 360, 21.3};
      for (std::size_t i = 1; i <= sim::kMaxRoutePins; ++i) {
        double f = static_cast<double>(i) / sim::kMaxRoutePins;
        pins.push_back(
            sim::Normalize({guam.X + f * (pearl.X - guam.X), guam.Y + f * (pearl.Y - guam.Y)}));
      }
      return pins;
    }
    case kZigzag1024: {
      // From the Marianas east toward Hawaii and back, four times, between
      // 10° and 30° N: a million kilometres of legs.
      std::vector<sim::Vec2> pins;
      for (std::size_t i = 0; i < sim::kMaxRoutePins; ++i) {
        double lon = 150 + 50.0 * static_cast<double>(i % 256) / 256;
        pins.push_back(sim::Normalize({lon, i % 2 == 0 ? 10.0 : 30.0}));
      }
      return pins;
    }
  }
  return {};
}

std::unique_ptr<game::Game> routeGame(int view, RouteCase which) {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  g->world->Player->Pos = kOffGuam;
  g->world->Route = route(which);
  g->viewMode = view;
  if (view == game::kViewRoute) g->views.route.frame(*g->world);
  return g;
}

void frame(game::Game& g, platform::Image& screen) {
  static const platform::InputState idle;
  g.Update(idle);
  g.Draw(screen);
  benchmark::ClobberMemory();
}

void BM_RouteFrame(benchmark::State& state) {
  auto g = routeGame(static_cast<int>(state.range(0)), static_cast<RouteCase>(state.range(1)));
  platform::Image screen(game::kScreenW, game::kScreenH);
  for (int i = 0; i < kSettleFrames; ++i) frame(*g, screen);
  for (auto _ : state) frame(*g, screen);
}
BENCHMARK(BM_RouteFrame)
    ->ArgNames({"view", "route"})
    ->ArgsProduct({{game::kViewTactical, game::kViewRoute},
                   {kNoRoute, kPearlTransit, kTransit1024, kZigzag1024}})
    ->Unit(benchmark::kMillisecond);

// The frames right after the full route is laid, while its legs are checked.
void BM_RouteFrameSettling(benchmark::State& state) {
  platform::Image screen(game::kScreenW, game::kScreenH);
  for (auto _ : state) {
    state.PauseTiming();
    auto g = routeGame(static_cast<int>(state.range(0)), static_cast<RouteCase>(state.range(1)));
    state.ResumeTiming();
    for (int i = 0; i < 10; ++i) frame(*g, screen);
  }
}
BENCHMARK(BM_RouteFrameSettling)
    ->ArgNames({"view", "route"})
    ->ArgsProduct({{game::kViewTactical, game::kViewRoute}, {kNoRoute, kTransit1024, kZigzag1024}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
