// One full frame (the view and the panels around it, frame:1) at 1280 x 800
// or, at x:2, on a 2560 x 1600 screen, or
// the view alone (frame:0) of the thermal periscope by day in each palette
// and at night, and of the weapon camera riding each of its three seekers,
// over a dozen ships held ahead of the boat. The counters give the heap
// allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "game/game.h"
#include "own_weapon.h"
#include "sim/fire.h"
#include "sim/world.h"

namespace {

using sim::Kind;

constexpr int kShips = 12;
constexpr int kWarmFrames = 3;
constexpr double kNight = 16 * 3600;  // 22:00, the glass darkened
constexpr double kRaisedDepth = 8;

// Merchants and corvettes spread across the bow out to 6 km, held by sonar.
int populate(sim::World& w) {
  const sim::Entity& own = *w.Player;
  int nearest = 0;
  for (int i = 0; i < kShips; ++i) {
    sim::Entity e;
    e.Kind = i % 3 == 0 ? Kind::Corvette : Kind::Merchant;
    double a = own.Heading + 0.6 * (i / double(kShips - 1) - 0.5), r = 900 + 450.0 * i;
    e.Pos = sim::Shift(own.Pos, r * std::cos(a), r * std::sin(a));
    e.Heading = a + 1.3;
    e.Speed = 3 + i % 5;
    e.Len = e.Kind == Kind::Corvette ? 90 : 155;
    e.HP = 40;
    sim::setCourse(e);
    const sim::Entity& added = w.Add(e);
    if (nearest == 0) nearest = added.ID;
    sim::Contact& c = w.Contacts[added.ID];
    c.ID = added.ID, c.Kind = e.Kind, c.Pos = e.Pos, c.Vel = e.Vel, c.Range = r;
    c.Quality = 0.9;
  }
  w.SelTarget = nearest;
  return nearest;
}

std::unique_ptr<game::Game> missionGame() {
  auto g = game::bootGame(game::CaptureFlags{.noaudio = true}, {});
  g->newMission(5);
  g->mode = game::modeMission;
  g->feedback.banner.clear();
  return g;
}

// The whole frame, or only the view when whole is false, on a screen of
// scale times the layout's pixels.
void runFrames(benchmark::State& state, game::Game& g, bool whole, int scale) {
  platform::Image screen = platform::Image::fitting(scale * game::kScreenW, scale * game::kScreenH,
                                                    game::kScreenW, game::kScreenH);
  auto draw = [&] { whole ? g.Draw(screen) : g.drawInstrument(screen, *g.world); };
  // The first frames size the sensor, its image and the text faces.
  for (int i = 0; i < kWarmFrames; ++i) draw();
  const long before = benchsupport::allocations();
  long frames = 0;
  for (auto _ : state) {
    draw();
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(benchsupport::allocations() - before) / std::max(frames, 1L);
}

// Periscope raised in a palette, by day or at night with the glass tinted.
void BM_PeriscopeFrame(benchmark::State& state) {
  auto g = missionGame();
  sim::World& w = *g->world;
  populate(w);
  w.Player->Depth = kRaisedDepth;
  if (state.range(1) != 0) w.SetClock(kNight);
  g->views.imager.flirPal = static_cast<int>(state.range(0));
  g->viewMode = game::kViewPeriscope;
  runFrames(state, *g, state.range(2) != 0, static_cast<int>(state.range(3)));
}
BENCHMARK(BM_PeriscopeFrame)
    ->ArgNames({"palette", "night", "frame", "x"})
    ->ArgsProduct({{0, 1, 2, 3}, {0}, {1, 0}, {1}})
    ->ArgsProduct({{0}, {1}, {1, 0}, {1}})
    ->ArgsProduct({{0}, {0, 1}, {1}, {2}})
    ->Unit(benchmark::kMillisecond);

// The weapon camera riding a weapon 400 m ahead of the boat, guided at the
// nearest ship: STORM (infrared), MK-9 (acoustic) or SC (no seeker).
void BM_WeaponCamFrame(benchmark::State& state) {
  auto g = missionGame();
  sim::World& w = *g->world;
  const int target = populate(w);
  constexpr Kind kKinds[] = {Kind::Storm, Kind::Torpedo, Kind::SCTorpedo};
  const Kind kind = kKinds[state.range(0)];
  const sim::Entity& own = *w.Player;
  sim::Vec2 at = sim::Shift(own.Pos, 400 * std::cos(own.Heading), 400 * std::sin(own.Heading));
  bool missile = kind == Kind::Storm;
  benchsupport::addOwnWeapon(w, kind, at, own.Heading, missile ? 0 : 40, missile ? 250 : 20,
                             kind == Kind::SCTorpedo ? 0 : target, w.Ent(target)->Pos);
  if (!g->views.weaponCam.hook(w, sim::OwnFlight(w, g->views.weaponCam.flightScratch).back()->ID))
    state.SkipWithError("no camera");
  g->viewMode = game::kViewWeaponCam;
  state.SetLabel(std::string(sim::ShortWeaponName(kind)));
  runFrames(state, *g, state.range(1) != 0, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_WeaponCamFrame)
    ->ArgNames({"seeker", "frame", "x"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}, {1}})
    ->ArgsProduct({{0, 1, 2}, {1}, {2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
