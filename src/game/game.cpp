#include "game/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/format.h"
#include "game/palette.h"
#include "sim/autopilot.h"
#include "sim/bases.h"
#include "sim/campaign.h"
#include "sim/pace.h"

namespace game {

using platform::Key;

namespace {

std::int64_t clockNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The digit keys 1..7 select weapon slots 0..6; -1 when none went down.
int weaponKey(const platform::InputState& in) {
  for (int slot = 0; slot < sim::kWeaponSlots; ++slot) {
    if (in.just(static_cast<Key>(static_cast<int>(Key::Digit1) + slot))) return slot;
  }
  return -1;
}

// The boat reached a tender this step: a friendly base reloaded it.
bool reachedTender(const sim::World& w) {
  return std::ranges::any_of(
      w.events, [](const sim::Event& e) { return e.Type == sim::EventType::Resupply; });
}

}  // namespace

std::string throttleOrder(int notch) {
  if (notch == 0) return "ALL STOP";
  if (notch == 5) return "FULL AHEAD";
  if (notch == -5) return "FULL ASTERN";
  return notch > 0 ? format("STANDARD AHEAD %d", notch) : format("ASTERN %d", -notch);
}

double keyboardElev(const platform::InputState& in) {
  return (in.pressed(Key::Up) ? 1.0 : 0.0) - (in.pressed(Key::Down) ? 1.0 : 0.0);
}

std::string_view tenderName(sim::Vec2 p) {
  return sim::BaseTable().empty() ? "TENDER FRONT" : sim::baseNameNear(p.X, p.Y);
}

void Game::trace(std::string_view text) const {
  traceTo(tracer, text);
}

platform::UpdateResult Game::Update(const platform::InputState& input) {
  if (exitStatus) return platform::UpdateResult::Quit;
  in = input;
  pad.fold(in, {.onTitle = mode == modeTitle,
                .selWeapon = world ? world->SelWeapon : 0,
                .deadZonePct = deadZonePct});
  ++tick;
  // The window keys are the window's; the game only keeps what they did.
  // A window dragged smaller than the settings allow reopens at their least.
  if (in.windowWidth > 0) {
    window = {in.fullscreen, std::clamp(in.windowWidth, kMinWindowW, kMaxWindowSide),
              std::clamp(in.windowHeight, kMinWindowH, kMaxWindowSide)};
  }
  settingsFile.keep(settings());  // what the last frame changed
  if (tracer && tick % 3 == 0 && tick <= 30) {
    trace(format("Update tick=%d mode=%d view=%d fx=%zu contacts=%zu", tick, static_cast<int>(mode),
                 viewMode, feedback.fx.size(), world ? world->Contacts.size() : 0));
  }
  feedback.age(cardUp(), sounds);
  if (in.just(Key::M)) sounds.muted = !sounds.muted;
  updateAmbience(*this);
  if (mode == modeMission) {
    handleZoom();
    if (auto follow = viewEntry(viewMode).follow) follow(*this);
  }
  if (mode == modeMission) {
    handleCards();
  } else if (in.just(Key::H)) {
    help = !help;
  } else if (in.just(Key::O)) {
    optionsOpen = !optionsOpen;
  } else if (in.just(Key::Escape)) {
    // On the title Escape closes the cards first, then quits.
    if (!help && !optionsOpen && !slotsOpen) return platform::UpdateResult::Quit;
    help = optionsOpen = slotsOpen = false;
  }
  if ((mode == modeTitle || paused) && !replay.loaded()) saveKeys();
  if (optionsOpen) optionsKeys(*this);
  if (auto input = viewEntry(viewMode).input; input && mode == modeMission && !cardUp())
    input(*this);
  if (mode == modeTitle) {
    attract->Step(sim::Autopilot(*attract));
    feedback.drainAttract(*attract);
    // While the slot card is up, Enter resumes the chosen save instead.
    if (!slotsOpen && (in.just(Key::Enter) || in.just(Key::Space))) {
      newMission(0);
    } else if (in.just(Key::Y)) {
      replayNewest();
    }
  } else {
    updateMission();
  }
  // Whatever changed the route this frame, the charts' shoal flags follow it.
  if (mode == modeMission && world) views.route.shoals.refresh(*world);
  advanceDisplays();
  return platform::UpdateResult::Continue;
}

void Game::handleZoom() {
  double steps = in.wheelY;
  if (in.just(Key::Equal) || in.just(Key::KeypadPlus)) steps += 1;
  if (in.just(Key::Minus) || in.just(Key::KeypadMinus)) steps -= 1;
  if (steps == 0) return;
  if (auto zoom = viewEntry(viewMode).zoom) zoom(*this, steps);
}

void Game::followWeaponCam() {
  if (views.weaponCam.update(world.get(), in, views.imager)) return;
  if (world) feedback.setBanner("NO WEAPONS IN FLIGHT — CAMERA RELEASED");
  viewMode = kViewTactical;
}

// H, L and Escape in a mission: only the first that went down acts.
void Game::handleCards() {
  if (in.just(Key::H)) {
    help = !help;
  } else if (in.just(Key::L)) {
    logOpen = !logOpen;
  } else if (in.just(Key::O)) {
    optionsOpen = !optionsOpen;
  } else if (in.just(Key::Escape)) {
    if (logOpen || optionsOpen || slotsOpen)
      logOpen = optionsOpen = slotsOpen = false;
    else if (world && world->Phase != sim::Phase::Running)
      toTitle();
    else
      paused = !paused;
  }
}

void Game::updateMission() {
  if (!world) return;
  if (in.just(Key::K) && !replay.loaded()) sendSitrep();
  if (cardUp()) {
    views.route.clearGesture();
    if (paused && in.just(Key::Q)) toTitle();
    return;
  }
  if (in.just(Key::LeftBracket)) paceIdx = std::max(0, paceIdx - 1);
  if (in.just(Key::RightBracket)) paceIdx = std::min(sim::kPaceSteps - 1, paceIdx + 1);
  if (replay.loaded()) {
    playReplay();
    return;
  }
  if (world->Phase != sim::Phase::Running) {
    endCardKeys();
    return;
  }
  stepMission();
  world->NoteTrack();
  runCompressedSteps();
  if (world->Phase != sim::Phase::Running) {
    finishRecording();
    dropEndedPatrolAutosave();
  } else if (tenderReached) {
    autosaveAtTender();
  }
  tenderReached = false;
}

void Game::drainStep(sim::World& w) {
  if (reachedTender(w)) tenderReached = true;
  feedback.drain(w, sounds);
}

// The patrol is over. A new one begins with the next frame: this frame's
// track and compression belong to the patrol that ended.
void Game::endCardKeys() {
  if (in.just(Key::Enter))
    toTitle();
  else if (in.just(Key::R))
    newMission(0);
}

// Extra ticks of time compression, while the route pilot steers unhindered.
void Game::runCompressedSteps() {
  const int n = sim::PaceScale(paceIdx);
  if (!paceClear() || n <= 1) return;
  sim::Input coast{.Elev = heldElev(), .Weapon = world->SelWeapon};
  // The batch ends with the patrol, or as soon as something holds the pace:
  // the end of the route, a weapon away or a hostile contact.
  for (int i = 1; i < n && world->Phase == sim::Phase::Running; ++i) {
    stepWorld(coast);
    world->NoteTrack();
    drainStep(*world);
    if (!paceClear()) break;
  }
  takeRouteAllStop(*world);
}

bool Game::paceClear() {
  const sim::PaceHolder hold = sim::PaceHeldBy(world.get());
  const bool threat = hold.nearest != nullptr;
  // A banner an event raised this frame says more than the drop does.
  const bool bannerFree = feedback.banner.empty() || feedback.banAgo > 0;
  if (threat && !paceThreat && sim::PaceScale(paceIdx) > 1 && bannerFree)
    feedback.setBanner(paceDropBanner(*world, hold));
  paceThreat = threat;
  return hold.reason.empty();
}

void Game::takeRouteAllStop(sim::World& w) {
  if (!w.RouteAllStop) return;
  throttle = 0;
  w.RouteAllStop = false;
}

double Game::heldElev() const {
  if (viewMode == kViewRoute) return 0;
  return std::clamp(keyboardElev(in) + PadHelm::planes(in, deadZonePct), -1.0, 1.0);
}

void Game::bumpThrottle(int d) {
  throttle = std::clamp(throttle + d, -sim::kTelegraphNotches, sim::kTelegraphNotches);
}

// The orders of this frame from the helm, weapon and sensor keys.
sim::Input Game::helmInput() {
  sim::Input order;
  if (!world->RouteOn) {
    if (in.just(Key::W)) bumpThrottle(1);
    if (in.just(Key::X)) bumpThrottle(-1);
    if (in.just(Key::S)) throttle = 0;
    // A rudder of +1 turns to port (the heading angle grows): A is port, D starboard.
    const double keys = (in.pressed(Key::A) ? 1.0 : 0.0) - (in.pressed(Key::D) ? 1.0 : 0.0);
    order.Rudder = std::clamp(keys + PadHelm::rudder(in, deadZonePct), -1.0, 1.0);
  }
  order.Elev = heldElev();
  int slot = weaponKey(in);
  order.Weapon = slot >= 0 ? slot : world->SelWeapon;
  // A tap shorter than a frame is never held when the keys are read: the press
  // since the last update counts as much as the held key.
  order.Fire = fireGuard.pass(*world, order.Weapon, in.just(Key::Space) || in.pressed(Key::Space),
                              in.just(Key::Space), tick);
  order.Cycle = in.just(Key::Tab) || in.just(Key::Q);
  order.Ping = in.just(Key::F);
  order.DeployDecoy = in.just(kDecoyKey);
  if (in.just(Key::C)) (world->MastDeployed ? order.RetractMast : order.DeployMast) = true;
  if (in.just(Key::T)) (world->ArrayDeployed ? order.StowArray : order.DeployArray) = true;
  return order;
}

void Game::stepMission() {
  sim::World& w = *world;
  sim::Input order = helmInput();
  if (in.just(Key::V)) cycleView(in.shift() ? -1 : 1);
  if (in.just(Key::P) && !w.Route.empty()) togglePilot(w);
  navKeys(w);
  if (auto order = viewEntry(viewMode).order) order(*this, w);
  order.Thrust = throttle / 5.0;
  stepWorld(order);
  takeRouteAllStop(w);
  drainStep(w);
  hud.afterStep(w, order, tick, feedback);
  if (w.Phase == sim::Phase::Defeat) feedback.setBanner("HULL LOST — PATROL OVER");
}

void Game::newMission(std::int64_t seed) {
  if (seed <= 0) seed = clockNanos() + ++seedOff;
  auto w = sim::NewRealMap(seed);
  // The opening events sound; their lines and effects go with the last patrol's.
  feedback.drain(*w, sounds);
  startPatrol({.world = std::move(w)}, {.Seed = seed});
  feedback.setBanner(kMissionStartBanner);
}

void Game::startPatrol(sim::LegStart start, sim::RecordingLeg origin) {
  autosaveIsThisPatrol = false;  // until this patrol writes it, or was resumed from it
  // A save resumed in the middle of a patrol is the next leg of its recording.
  if (!origin.Snapshot.empty() && mode == modeMission && recorder.active)
    recorder.seal(*world);
  else
    finishRecording();
  replay.reset();
  beginPatrol(std::move(start));
  startRecording(std::move(origin));
  mode = modeMission;
}

void Game::beginPatrol(sim::LegStart start) {
  world = std::move(start.world);
  throttle = start.telegraph;
  help = false;
  logOpen = false;
  feedback.reset();
  feedback.restoreLog(start.log);
  hud.reset();
  fireGuard.reset();
  views.reset();
  // A resumed patrol keeps the hold it was saved under without a new banner.
  paceThreat = sim::PaceHeldBy(world.get()).nearest != nullptr;
}

void Game::toTitle() {
  const std::string autosaveErr = autosave();  // the patrol left goes on from here
  // A replay's world is no patrol of the player's: nothing on the title may save it.
  if (replay.loaded()) world.reset();
  replay.reset();
  mode = modeTitle;
  paused = false;
  help = false;
  slotsOpen = false;
  views.weaponCam.reset();
  attract = sim::NewRealMap(kAttractSeed);
  feedback.banner.clear();
  if (!autosaveErr.empty()) feedback.setBanner("AUTOSAVE FAILED");
  finishRecording();  // after the banner is cleared: a failed write shows on the title
}

// V and Shift+V step through the views; the weapon camera is passed over
// only while nothing of the boat's is in flight.
void Game::cycleView(int d) {
  const bool weaponsAway = world && !sim::OwnFlight(*world, views.weaponCam.flightScratch).empty();
  int v = viewMode;
  do {
    v = (v + d + kViews) % kViews;
  } while (v == kViewWeaponCam && !weaponsAway);
  viewMode = v;
  if (auto enter = viewEntry(v).enter) enter(*this);
}

}  // namespace game
