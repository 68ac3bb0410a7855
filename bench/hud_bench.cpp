// The cockpit's cost per frame: the whole tactical frame (chart at the
// default span, combat overlays and HUD) and the HUD alone, over a busy
// picture: two dozen contacts inside 3 km, a full event log of long lines,
// four own weapons in flight and two depth charges close aboard. The counters
// give the heap allocations per frame after the first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "game/game.h"
#include "game/palette.h"
#include "sim/world.h"

namespace {

using sim::Kind;

constexpr int kContacts = 24;
constexpr int kLogLines = 7;
constexpr Kind kMix[] = {Kind::Merchant, Kind::Corvette, Kind::Merchant};
constexpr Kind kFlight[] = {Kind::Torpedo, Kind::Torpedo, Kind::SCTorpedo, Kind::Storm};

sim::Entity& add(sim::World& w, Kind k, double east, double north) {
  sim::Entity e;
  e.Kind = k;
  e.Alive = true;
  e.Pos = sim::Shift(w.Player->Pos, east, north);
  e.Heading = std::atan2(north, east);
  e.Speed = 8;
  e.Fuel = 60;
  e.Fuse = 6;
  sim::setCourse(e);
  return w.Add(e);
}

void busyPicture(game::Game& g) {
  sim::World& w = *g.world;
  for (int i = 0; i < kContacts; ++i) {
    double a = i * 2.399, r = 300 + 2700.0 * (i % 8) / 8;
    const sim::Entity& e = add(w, kMix[i % std::size(kMix)], r * std::cos(a), r * std::sin(a));
    sim::Contact& c = w.Contacts[e.ID];
    c.ID = e.ID, c.Kind = e.Kind, c.Pos = e.Pos, c.Vel = e.Vel, c.Range = r;
    c.Bearing = a, c.Quality = 0.3 + 0.7 * (i % 5) / 4, c.LastFix = w.T;
    if (i % 3 == 1) w.Detect[e.ID] = 0.3;
  }
  w.SelTarget = w.Contacts.begin()->first;
  for (int i = 0; i < 4; ++i) add(w, kFlight[i], 200.0 * i, 400);
  add(w, Kind::DepthCharge, -240, -110);
  add(w, Kind::DepthCharge, -300, 150);
  for (int i = 0; i < kLogLines; ++i)
    g.feedback.log.push_back({"12:34",
                              "SONAR TRACK — MERCHANT FORMING ON THE PORT BOW, CLOSING FAST",
                              game::palette::amber});
}

std::unique_ptr<game::Game> fightGame() {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  busyPicture(*g);
  return g;
}

template <typename Frame>
void measure(benchmark::State& state, Frame frame) {
  frame();
  long before = benchsupport::allocations();
  long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(benchsupport::allocations() - before) / static_cast<double>(frames);
}

void BM_TacticalFrame(benchmark::State& state) {
  auto g = fightGame();
  platform::Image screen(game::kScreenW, game::kScreenH);
  measure(state, [&] {
    ++g->tick;
    g->Draw(screen);
  });
}
BENCHMARK(BM_TacticalFrame)->Unit(benchmark::kMillisecond);

void BM_HUDOnly(benchmark::State& state) {
  auto g = fightGame();
  platform::Image screen(game::kScreenW, game::kScreenH);
  g->Draw(screen);
  measure(state, [&] {
    ++g->tick;
    g->hud.advance(*g, *g->world);
    g->hud.draw(screen, *g, *g->world);
  });
}
BENCHMARK(BM_HUDOnly)->Unit(benchmark::kMillisecond);

}  // namespace
