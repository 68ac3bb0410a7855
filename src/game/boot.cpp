#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "embedded/font_bold.h"
#include "embedded/font_book.h"
#include "game/capture_moor.h"
#include "game/capture_rigs.h"
#include "game/format.h"
#include "game/game.h"
#include "sim/autopilot.h"
#include "sim/seafloor.h"
#include "sim/terrain.h"

namespace game {

namespace {

// How long the action loop of a live-mission capture waits for a shot.
constexpr int kActionLoopSteps = 18000;

void autopilotStep(sim::World& w) {
  w.Step(sim::Autopilot(w));
}

int ownShotsInWater(const sim::World& w) {
  return static_cast<int>(std::ranges::count_if(w.Entities, [](const sim::Entity* e) {
    return e->Alive && (e->Kind == sim::Kind::Torpedo || e->Kind == sim::Kind::Storm);
  }));
}

// The first water point of the Busuanga shelf search box whose floor is a
// shelf bank with visible relief; the boat settles 55 m above it.
void parkOverShelf(sim::World& w) {
  constexpr sim::Vec2 kBank{119.16, 11.44};
  for (int i = -6; i <= 6; ++i) {
    for (int j = -8; j <= 8; ++j) {
      sim::Vec2 p{kBank.X + j * 0.01, kBank.Y + i * 0.01};
      if (sim::IsLandAt(w, p)) continue;
      double floor = sim::floorAt(w, p);
      double east = sim::floorAt(w, sim::Shift(p, 400, 0));
      if (floor < 70 || floor > 220 || std::abs(floor - east) < 7) continue;
      sim::Entity& own = *w.Player;
      own.Pos = p;
      own.Depth = floor - 55;
      own.VDepth = 0;
      own.Heading = 0;
      return;
    }
  }
}

// A signals-intercept picket parked close aboard, its weapons held.
void pullPicketIn(sim::World& w) {
  auto it = std::ranges::find_if(
      w.Entities, [](const sim::Entity* e) { return e->Alive && e->Kind == sim::Kind::Corvette; });
  if (it == w.Entities.end()) return;
  sim::Entity& picket = **it;
  picket.Pos = sim::Shift(w.Player->Pos, 700, 380);
  picket.Speed = 0;
  sim::setCourse(picket);
  picket.DCool = 60;
  picket.TCool = 120;
}

}  // namespace

std::unique_ptr<Game> bootGame(const CaptureFlags& flags, Tracer tracer) {
  // A file-size limit then fails the write that meets it (EFBIG), which the
  // save and the captures report, instead of killing the game.
  std::signal(SIGXFSZ, SIG_IGN);
  auto g = std::make_unique<Game>();
  if (flags.dbg) g->tracer = std::move(tracer);
  g->trace("parsed flags");
  g->text.font = std::make_unique<platform::FontSource>(embedded::font_book());
  g->text.fontBig = std::make_unique<platform::FontSource>(embedded::font_bold());
  if (flags.noaudio)
    g->sounds.muted = true;
  else
    g->sounds.init(g->tracer);
  for (auto& [tick, file] : parseDumpList(flags.dump)) g->dumpTicks.emplace(tick, file);
  g->attract = sim::NewRealMap(kAttractSeed);
  g->stage(flags);
  return g;
}

void Game::stage(const CaptureFlags& flags) {
  if (flags.attract) {
    mode = modeTitle;
    for (std::int64_t i = 0; i < stepsFor(flags.preroll); ++i) autopilotStep(*attract);
    attract->DrainEvents();
  }
  if (flags.go) {
    mode = modeMission;
    newMission(flags.seed);
    trace("newMission done");
    prerollMission(flags);
    feedback.banner.clear();
    if (flags.sel && !world->Contacts.empty()) {
      world->SelTarget = world->Contacts.begin()->first;
      world->SelWeapon = 0;
    }
    if (flags.fire >= 0) rigWeaponShot(*this, *world, flags.fire);
    if (flags.paused) paused = true;
  }
  if (flags.stage) stageMission(*this, flags);
  if (flags.moor && world && world->CampaignOn) moorScene(*world);
  applyHelmFlags(flags);
  rigStrikeShots(*this, flags);
  if (flags.predict && world) rigPredictShot(*this, *world);
  if (flags.periscope) rigPeriscopeShot(flags);
  if (flags.helpcard) help = true;
}

// Fast-forwards a fresh mission: under the autopilot until it has a shot in
// the water, or idle for the coast time.
void Game::prerollMission(const CaptureFlags& flags) {
  sim::World& w = *world;
  if (flags.coast >= 1) {
    fastForward(w, stepsFor(flags.coast), {});
    trace(format("coast done (T=%.1f contacts=%zu)", w.T, w.Contacts.size()));
    return;
  }
  for (std::int64_t i = 0; i < stepsFor(flags.preroll); ++i) {
    autopilotStep(w);
    feedback.fastForwardDrain(w, sounds);
  }
  trace(format("preroll loop done (T=%.1f contacts=%zu)", w.T, w.Contacts.size()));
  int i = 0;
  for (; i < kActionLoopSteps && w.Phase == sim::Phase::Running; ++i) {
    if (ownShotsInWater(w) > 0 && !w.Contacts.empty()) break;
    autopilotStep(w);
    feedback.fastForwardDrain(w, sounds);
  }
  trace(format("action loop broke at i=%d (T=%.1f torps=%d contacts=%zu)", i, w.T,
               ownShotsInWater(w), w.Contacts.size()));
}

void Game::fastForward(sim::World& w, std::int64_t ticks, const sim::Input& in) {
  for (std::int64_t i = 0; i < ticks; ++i) {
    w.Step(in);
    feedback.fastForwardDrain(w, sounds);
  }
}

// Telegraph, zoom, view and route as the flags set them.
void Game::applyHelmFlags(const CaptureFlags& flags) {
  if (flags.throttle != 0) throttle = std::clamp(throttle + flags.throttle, -5, 5);
  if (flags.zoom > 0) {
    chart.viewSpan =
        std::clamp(kDefaultSpan / std::clamp(flags.zoom, 0.02, 40.0), kMinSpan, kMaxSpan);
  }
  if (flags.view >= 0 && flags.view < kViews) {
    viewMode = flags.view;
    if (viewMode == kViewPeriscope) views.periscope.reset();
  }
  if (flags.chartzoom > 0) {
    viewMode = kViewRoute;
    chart.viewSpan = views.route.routeSpan = 80000 / std::clamp(flags.chartzoom, 0.05, 40.0);
    if (world) views.route.routeC = world->Player->Pos;
  }
  if (world) stageBoat(flags, *world);
}

// Puts the own boat where a capture needs it: by the coast, over a shelf, on a
// route, with the mast up or the array streamed, or deep.
void Game::stageBoat(const CaptureFlags& flags, sim::World& w) {
  sim::Entity& own = *w.Player;
  if (auto p = sim::NearCoastWater(w.Terrain); flags.nearcoast && p) {
    own.Pos = *p;
    own.Heading = sim::kPi;
  }
  if (flags.shelf && w.Terrain) parkOverShelf(w);
  for (sim::Vec2 p : parseWaypoints(flags.wp)) w.Route.push_back(p);
  if (flags.mast) {
    pullPicketIn(w);
    w.DeployMast();
  }
  if (flags.array) streamArray(w);
  if (flags.deep) {
    own.Depth = w.Thermocline + 95;
    own.VDepth = 0;
    w.Step({});
  }
}

// Dives deep and streams the towed array to its station.
void Game::streamArray(sim::World& w) {
  constexpr int kStreamSteps = 1440;
  sim::Entity& own = *w.Player;
  own.Depth = 200;
  own.Speed = 12;
  w.DeployArray();  // refused at this speed, as a real crew would be told
  own.Speed = 2;
  w.DeployArray();
  fastForward(w, kStreamSteps, {.Thrust = 0.5});
}

}  // namespace game
