// Capture riggers: the staged target scene, weapon shots fired for the
// weapon camera, network and strategic launches, and a seeded surface picture.
#include "game/capture_rigs.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "game/format.h"
#include "game/game.h"
#include "sim/fire.h"
#include "sim/network.h"
#include "sim/sonar.h"

namespace game {

namespace {

constexpr double kAnyRange = std::numeric_limits<double>::infinity();
// A shot is given this many ticks (two minutes) to get away.
constexpr int kShotTries = 7200;
// Missiles break the surface from no deeper than this.
constexpr double kLaunchDepth = 15;
constexpr int kSettleTicks = 60;
constexpr double kPictureQuality = 0.9;
// The ballistic shot is taken at periscope depth.
constexpr double kSLBMDepth = 8;

// The staged scene lies in deep open water west of the Calamian anchorage,
// kilometres from any coast; whatever else sails is sent this far north.
constexpr sim::Vec2 kStageWater{119.05, 12.1};
constexpr double kOffstageNorthM = 100000;
constexpr double kStageDepth = 60;
constexpr double kTargetAheadM = 520;
constexpr double kTargetSpeed = 7;

void face(sim::World& w, const sim::Contact& c) {
  w.Player->Heading = sim::Aim(w.Player->Pos, c.Pos);
}

void dropCharge(sim::World& w, double east, double north, double depth) {
  sim::Entity dc;
  dc.Kind = sim::Kind::DepthCharge;
  dc.Pos = sim::Shift(w.Player->Pos, east, north);
  dc.Depth = depth;
  dc.Fuse = 9;
  dc.Len = 2;
  w.Add(dc);
}

// The datalink soak and the dark run of the predict capture, in ticks.
constexpr int kLinkedTicks = 1500, kDarkTicks = 660;
constexpr double kTrackQuality = 0.05;

int countContacts(const sim::World& w, bool (*test)(const sim::World&, const sim::Contact*)) {
  return static_cast<int>(
      std::ranges::count_if(w.Contacts, [&](const auto& kv) { return test(w, &kv.second); }));
}

// Keeps the datalink on for the network slots whatever the mast does.
void linkFor(sim::World& w, int slot) {
  if (slot == sim::kSlotKrait || slot == sim::kSlotTacNuke) w.Networked = true;
}

// The nearest ship contact that is neither ours nor neutral, held as the test
// asks, within the range (metres); on a tie the lower ID.
const sim::Contact* nearestHostileHull(const sim::World& w,
                                       bool (*held)(const sim::World&, const sim::Contact*),
                                       double maxRange) {
  const sim::Contact* best = nullptr;
  for (const auto& [id, c] : w.Contacts) {
    if (!sim::IsHull(c.Kind) || c.Friendly || sim::Neutral(c.Traffic)) continue;
    if (!held(w, &c) || c.Range > maxRange) continue;
    if (!best || c.Range < best->Range) best = &c;
  }
  return best;
}

}  // namespace

const sim::Contact* rigContact(sim::World& w, double maxRange) {
  return nearestHostileHull(w, sim::Visible, maxRange);
}

bool slotInFlight(const sim::World& w, int slot) {
  return std::ranges::any_of(w.Entities, [slot](const sim::Entity* e) {
    return e->Alive && !e->Strike && sim::WeaponSlotOf(e->Kind) == slot;
  });
}

void rigWeaponShot(Game& g, sim::World& w, int slot) {
  if (slot < sim::kSlotMK9 || slot > sim::kSlotTacNuke || !w.Player) return;
  w.SelWeapon = slot;
  linkFor(w, slot);
  const double limit = sim::WeaponRange(slot);
  for (int i = 0; i < kShotTries && !slotInFlight(w, slot); ++i) {
    const sim::Contact* c = rigContact(w, limit);
    if (c) w.SelTarget = c->ID;
    if (!c) c = rigContact(w, kAnyRange);
    if (c) face(w, *c);
    if (slot > sim::kSlotSC) w.Player->Depth = std::min(w.Player->Depth, kLaunchDepth);
    w.Step({.Thrust = 0.5, .Weapon = slot});
    g.feedback.fastForwardDrain(w, g.sounds);
    linkFor(w, slot);
    if (sim::FireSolution(w).Ready) w.FireWeapon();
  }
  if (!slotInFlight(w, slot)) {
    std::string name(sim::WeaponTable()[slot].Short);
    std::fprintf(stderr, "capture: %s never went away — try another -seed\n", name.c_str());
  }
}

void raiseMastAndSettle(Game& g, sim::World& w) {
  if (!w.MastDeployed) w.DeployMast();
  fastForward(g, w, kSettleTicks, {});
}

void rigNetworkShot(Game& g, sim::World& w, int slot) {
  raiseMastAndSettle(g, w);
  const sim::Contact* best = nearestHostileHull(w, sim::NetSourced, kAnyRange);
  if (!best) return;
  w.SelTarget = best->ID;
  w.SelWeapon = slot;
  w.FireWeapon();
}

void seedSurfacePicture(sim::World& w) {
  const sim::OwnFrame own = sim::ownFrame(w);
  for (const sim::Entity* e : w.Entities) {
    if (!e->Alive || !sim::IsHull(e->Kind)) continue;
    auto [it, fresh] = w.Contacts.try_emplace(e->ID);
    sim::Contact& c = it->second;
    if (fresh) c = {.ID = e->ID, .Kind = e->Kind, .Friendly = e->Friendly, .Traffic = e->Traffic};
    c.Pos = e->Pos;
    c.Vel = e->Vel;
    c.Quality = kPictureQuality;
    c.LastFix = w.T;
    sim::refreshRangeBearing(own, c);
  }
}

void stageScene(sim::World& w) {
  sim::Entity& own = *w.Player;
  own.Pos = kStageWater;
  own.Heading = 0;
  own.Speed = 0;
  own.Depth = kStageDepth;
  own.VDepth = 0;
  sim::setCourse(own);
  for (sim::Entity* e : w.Entities) {
    if (e == &own) continue;
    e->Pos = sim::Shift(e->Pos, 0, kOffstageNorthM);
    e->Speed = 0;
    e->Vel = {};
  }
  sim::Entity m;
  m.Kind = sim::Kind::Merchant;
  m.Pos = sim::Shift(own.Pos, kTargetAheadM, 0);
  m.Heading = sim::kPi;
  m.Speed = kTargetSpeed;
  m.HP = 40;
  m.Len = 155;
  m.Noise = 1300;
  sim::setCourse(m);
  const sim::Entity& ship = w.Add(m);
  w.Contacts[ship.ID] = {.ID = ship.ID,
                         .Kind = ship.Kind,
                         .Pos = ship.Pos,
                         .Vel = ship.Vel,
                         .Range = kTargetAheadM,
                         .Bearing = 0,
                         .Quality = kPictureQuality,
                         .LastFix = w.T};
  w.SelTarget = ship.ID;
  w.SelWeapon = sim::kSlotMK9;
  dropCharge(w, -240, -110, 55);
  dropCharge(w, -300, 150, 75);
  w.recountMerchants();
}

void stageMission(Game& g, const CaptureFlags& flags) {
  g.mode = modeMission;
  g.newMission(flags.seed);
  stageScene(*g.world);
  if (flags.paused) g.paused = true;
}

void rigStrikeShots(Game& g, const CaptureFlags& flags) {
  if (!g.world) return;
  sim::World& w = *g.world;
  if (flags.oth) rigNetworkShot(g, w, sim::kSlotKrait);
  if (flags.tactnuke) rigNetworkShot(g, w, sim::kSlotTacNuke);
  if (!flags.icbm) return;
  raiseMastAndSettle(g, w);
  if (!w.ICBMArmed) {
    w.ArmICBMTasking();
    fastForward(g, w, 1, {});
  }
  w.Player->Depth = kSLBMDepth;
  w.SelWeapon = sim::kSlotSLBM;
  w.FireWeapon();
}

void rigPredictShot(Game& g, sim::World& w) {
  if (!w.MastDeployed) w.DeployMast();
  fastForward(g, w, kLinkedTicks, {.Thrust = 0.5});
  g.trace(format("predict: linked, live=%d net-sourced=%d depth=%.0fm",
                 countContacts(w, sim::Visible), countContacts(w, sim::NetSourced),
                 w.Player->Depth));
  w.RetractMast();
  fastForward(g, w, kDarkTicks, {.Thrust = 0.5, .Elev = -0.4});
  auto deadReckoned = [](const sim::World& world, const sim::Contact* c) {
    return sim::BlindQuality(world, c) > kTrackQuality;
  };
  g.trace(format("predict: dark, live=%d blind(dead-reckoned)=%d depth=%.0fm",
                 countContacts(w, sim::Visible), countContacts(w, deadReckoned), w.Player->Depth));
}

}  // namespace game
