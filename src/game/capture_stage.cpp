#include "game/capture_stage.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/capture_moor.h"
#include "game/capture_rigs.h"
#include "game/format.h"
#include "game/game.h"
#include "sim/autopilot.h"
#include "sim/enemies.h"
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

// The first hostile corvette at sea; at peace, when the enemy has none out
// yet, one fabricated for the shot.
sim::Entity& hostilePicket(sim::World& w) {
  auto it = std::ranges::find_if(w.Entities, [](const sim::Entity* e) {
    return e->Alive && e->Kind == sim::Kind::Corvette && !e->Friendly;
  });
  if (it != w.Entities.end()) return **it;
  return w.Add(sim::newCorvette(w, 0, w.Player->Pos));
}

// A hostile radar picket parked close aboard, its weapons held: the RF view
// hears only the enemy's emitters, so a friendly escort would show nothing.
void pullPicketIn(sim::World& w) {
  sim::Entity& picket = hostilePicket(w);
  picket.Pos = sim::Shift(w.Player->Pos, 700, 380);
  picket.Speed = 0;
  sim::setCourse(picket);
  picket.DCool = 60;
  picket.TCool = 120;
}

// Fast-forwards a fresh mission: under the autopilot until it has a shot in
// the water, or idle for the coast time.
void prerollMission(Game& g, const CaptureFlags& flags) {
  sim::World& w = *g.world;
  if (flags.coast >= 1) {
    fastForward(g, w, stepsFor(flags.coast), {});
    g.trace(format("coast done (T=%.1f contacts=%zu)", w.T, w.Contacts.size()));
    return;
  }
  for (std::int64_t i = 0; i < stepsFor(flags.preroll); ++i) {
    autopilotStep(w);
    g.feedback.fastForwardDrain(w, g.sounds);
  }
  g.trace(format("preroll loop done (T=%.1f contacts=%zu)", w.T, w.Contacts.size()));
  int i = 0;
  for (; i < kActionLoopSteps && w.Phase == sim::Phase::Running; ++i) {
    if (ownShotsInWater(w) > 0 && !w.Contacts.empty()) break;
    autopilotStep(w);
    g.feedback.fastForwardDrain(w, g.sounds);
  }
  g.trace(format("action loop broke at i=%d (T=%.1f torps=%d contacts=%zu)", i, w.T,
                 ownShotsInWater(w), w.Contacts.size()));
}

// Dives deep and streams the towed array to its station.
void streamArray(Game& g, sim::World& w) {
  constexpr int kStreamSteps = 1440;
  sim::Entity& own = *w.Player;
  own.Depth = 200;
  own.Speed = 12;
  w.DeployArray();  // refused at this speed, as a real crew would be told
  own.Speed = 2;
  w.DeployArray();
  fastForward(g, w, kStreamSteps, {.Thrust = 0.5});
}

// Puts the own boat where a capture needs it: by the coast, over a shelf, on a
// route, with the mast up or the array streamed, or deep.
void stageBoat(Game& g, const CaptureFlags& flags, sim::World& w) {
  sim::Entity& own = *w.Player;
  // A staged scene went to the coast whole when it was staged.
  if (auto p = sim::NearCoastWater(w.Terrain); flags.nearcoast && !flags.stage && p) {
    own.Pos = *p;
    own.Heading = sim::kPi;
  }
  if (flags.shelf && w.Terrain) parkOverShelf(w);
  for (sim::Vec2 p : parseWaypoints(flags.wp)) w.Route.push_back(p);
  if (flags.mast) {
    pullPicketIn(w);
    w.DeployMast();
  }
  if (flags.array) streamArray(g, w);
  if (flags.deep) {
    own.Depth = w.Thermocline + 95;
    own.VDepth = 0;
    w.Step({});
  }
}

// Telegraph, zoom, view and route as the flags set them.
void applyHelmFlags(Game& g, const CaptureFlags& flags) {
  if (flags.throttle != 0) g.throttle = std::clamp(g.throttle + flags.throttle, -5, 5);
  if (flags.zoom > 0) {
    g.chart.viewSpan =
        std::clamp(kDefaultSpan / std::clamp(flags.zoom, 0.02, 40.0), kMinSpan, kMaxSpan);
  }
  if (flags.view >= 0 && flags.view < kViews) {
    g.viewMode = flags.view;
    if (g.viewMode == kViewPeriscope) g.views.periscope.reset();
  }
  if (flags.chartzoom > 0) {
    g.viewMode = kViewRoute;
    g.chart.viewSpan = g.views.route.routeSpan = 80000 / std::clamp(flags.chartzoom, 0.05, 40.0);
    if (g.world) g.views.route.routeC = g.world->Player->Pos;
  }
  if (g.world) stageBoat(g, flags, *g.world);
}

// Tick 0 is the staged scene as it stands before the first update; the loop
// draws only after an update, so that frame is drawn here, once, for its
// screenshots, its displays stepped once as an update would. The displays
// (waterfalls, sweeps) are then a step further on in the later screenshots
// than without it.
void drawTickZero(Game& g) {
  const PictureSize size = g.captures.picture;
  platform::Image frame = platform::Image::fitting(size.width, size.height, kScreenW, kScreenH);
  g.advanceDisplays();
  g.Draw(frame);
}

}  // namespace

void fastForward(Game& g, sim::World& w, std::int64_t ticks, const sim::Input& in) {
  for (std::int64_t i = 0; i < ticks; ++i) {
    w.Step(in);
    g.feedback.fastForwardDrain(w, g.sounds);
  }
}

void CaptureStager::stage(Game& g, const CaptureFlags& flags) {
  if (flags.attract) {
    g.mode = modeTitle;
    for (std::int64_t i = 0; i < stepsFor(flags.preroll); ++i) autopilotStep(*g.attract);
    g.attract->DrainEvents();
  }
  if (flags.go) {
    g.mode = modeMission;
    g.newMission(flags.seed);
    g.trace("newMission done");
    prerollMission(g, flags);
    g.feedback.banner.clear();
    if (flags.sel && !g.world->Contacts.empty()) {
      g.world->SelTarget = g.world->Contacts.begin()->first;
      g.world->SelWeapon = 0;
    }
    if (flags.fire >= 0) rigWeaponShot(g, *g.world, flags.fire);
    if (flags.paused) g.paused = true;
  }
  if (flags.stage) stageMission(g, flags);
  if (flags.moor && g.world && g.world->CampaignOn) moorScene(*g.world);
  applyHelmFlags(g, flags);
  rigStrikeShots(g, flags);
  if (flags.predict && g.world) rigPredictShot(g, *g.world);
  if (flags.periscope) rigPeriscopeShot(g, flags);
  if (flags.helpcard) g.help = true;
  if (dumpTicks.contains(0)) drawTickZero(g);
}

bool CaptureStager::lockstep() const {
  return !dumpTicks.empty();
}

std::optional<int> CaptureStager::afterDraw(const platform::Image& scene, int tick,
                                            const Tracer& tracer) {
  if (dumpTicks.empty()) return std::nullopt;
  bool failed = false;
  for (auto it = dumpTicks.begin(); it != dumpTicks.end() && it->first <= tick;) {
    traceTo(tracer, "dump tick " + std::to_string(it->first) + " -> " + it->second);
    if (std::string err = dumpPNG(scene, it->second); !err.empty()) {
      std::cerr << "dump " << it->second << ": " << err << "\n";
      failed = true;
    }
    it = dumpTicks.erase(it);
  }
  if (failed) return 1;
  if (dumpTicks.empty()) return 0;
  return std::nullopt;
}

}  // namespace game
