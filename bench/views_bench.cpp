// One full frame of each instrument view (the view and the panels
// around it), at 1280 x 800 and on a 2560 x 1600 screen, over a busy contact
// picture: two dozen merchants, corvettes and
// drones inside 3 km, the corvettes radiating, one of them designated. The
// counters give the heap allocations per frame once the view is warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "game/game.h"
#include "game/view.h"
#include "sim/world.h"

namespace {

using sim::Kind;

constexpr int kContacts = 24;
constexpr int kWarmFrames = 3;
constexpr Kind kMix[] = {Kind::Merchant, Kind::Corvette, Kind::Drone};

void populate(sim::World& w) {
  const sim::Entity& own = *w.Player;
  for (int i = 0; i < kContacts; ++i) {
    sim::Entity e;
    e.Kind = kMix[i % std::size(kMix)];
    e.Alive = true;
    double a = i * 2.399, r = 300 + 2700.0 * (i % 8) / 8;
    e.Pos = sim::Shift(own.Pos, r * std::cos(a), r * std::sin(a));
    e.Heading = a;
    e.Speed = 2 + i % 9;
    sim::setCourse(e);
    e.Traffic = i % 4 == 0 ? sim::Traffic::Cargo : sim::Traffic::None;
    e.RFSig = e.Kind == Kind::Corvette ? 1 : 0;
    e.RFClass = 1 + i % 4;
    const sim::Entity& added = w.Add(e);
    sim::Contact& c = w.Contacts[added.ID];
    c.ID = added.ID, c.Kind = e.Kind, c.Pos = e.Pos, c.Vel = e.Vel, c.Range = r;
    c.Quality = 0.3 + 0.7 * (i % 5) / 4, c.Traffic = e.Traffic;
    if (i % 3 == 1) w.Detect[added.ID] = 0.6;
  }
  w.SelTarget = w.Contacts.begin()->first;
  w.RFActive = true;
  w.RFExposure = 0.6;
}

std::unique_ptr<game::Game> viewGame(int view) {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  g->viewMode = view;
  populate(*g->world);
  return g;
}

// The frame the game draws: the view, then the panels, on a screen of x
// times the layout's pixels.
void BM_ViewFrame(benchmark::State& state) {
  auto g = viewGame(static_cast<int>(state.range(0)));
  const int x = static_cast<int>(state.range(1));
  platform::Image screen = platform::Image::fitting(x * game::kScreenW, x * game::kScreenH,
                                                    game::kScreenW, game::kScreenH);
  // The first frames make the view's buffers and its text faces (the
  // sounder's captions appear from its second frame on).
  for (int i = 0; i < kWarmFrames; ++i) g->Draw(screen);
  const long before = benchsupport::allocations();
  long frames = 0;
  for (auto _ : state) {
    g->Draw(screen);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(benchsupport::allocations() - before) / std::max(frames, 1L);
}

// The view alone, without the panels drawn around it.
void BM_ViewOnly(benchmark::State& state) {
  auto g = viewGame(static_cast<int>(state.range(0)));
  platform::Image screen(game::kScreenW, game::kScreenH);
  for (int i = 0; i < kWarmFrames; ++i) g->drawInstrument(screen, *g->world);
  const long before = benchsupport::allocations();
  long frames = 0;
  for (auto _ : state) {
    g->drawInstrument(screen, *g->world);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(benchsupport::allocations() - before) / std::max(frames, 1L);
}

constexpr int kInstruments[] = {game::kViewSonar,  game::kViewSonar3D, game::kViewRF,
                                game::kViewBottom, game::kViewCScope,  game::kViewAScope,
                                game::kViewLOFAR};

void views(benchmark::internal::Benchmark* b) {
  b->ArgName("view");
  for (int v : kInstruments) b->Arg(v);
  b->Unit(benchmark::kMillisecond);
}
// Each view at the layout's size and on a 2560 x 1600 screen.
void viewsAtScales(benchmark::internal::Benchmark* b) {
  b->ArgNames({"view", "x"});
  for (int x : {1, 2})
    for (int v : kInstruments) b->Args({v, x});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ViewFrame)->Apply(viewsAtScales);
BENCHMARK(BM_ViewOnly)->Apply(views);

}  // namespace
