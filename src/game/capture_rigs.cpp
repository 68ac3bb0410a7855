// Capture riggers: the staged target scene, weapon shots fired for the
// weapon camera, network and strategic launches, and a seeded surface picture.
#include "game/capture_rigs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/format.h"
#include "game/game.h"
#include "sim/fire.h"
#include "sim/network.h"
#include "sim/seafloor.h"
#include "sim/sonar.h"
#include "sim/terrain.h"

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
// The threat scene's neutral, a cruise liner, starts across the line to the
// target (the liners' own traffic pilot steers it from there); the enemy
// torpedo starts 1.3 km off the starboard quarter.
constexpr double kNeutralAheadM = 250, kNeutralOffM = 60;
constexpr double kTorpedoEastM = -1000, kTorpedoNorthM = -850;

// The two charges sinking astern: metres east and north of the boat, depth.
struct StagedCharge {
  double east, north, depth;
};
constexpr StagedCharge kStagedCharges[] = {{-240, -110, 55}, {-300, 150, 75}};

// Coastal stations are looked for in the Calamian islands and northern
// Palawan, from the north, every 0.004 degrees (some 440 m).
constexpr double kCoastSouth = 10.4, kCoastNorth = 12.4;
constexpr double kCoastWest = 118.5, kCoastEast = 120.4;
constexpr double kCoastStep = 0.004;
// By the coast the scene lies this close to land, so the land fills part of
// the chart; the Calamian shelf is too shallow for it, the first such water
// deep enough is off eastern Palawan.
constexpr double kSceneCoastM = 1000;
// Water under a charge beyond its depth, so it bursts rather than settles.
constexpr double kChargeWaterM = 15;

void face(sim::World& w, const sim::Contact& c) {
  w.Player->Heading = sim::Aim(w.Player->Pos, c.Pos);
}

void dropCharge(sim::World& w, const StagedCharge& charge) {
  sim::Entity dc;
  dc.Kind = sim::Kind::DepthCharge;
  dc.Pos = sim::Shift(w.Player->Pos, charge.east, charge.north);
  dc.Depth = charge.depth;
  dc.Fuse = 9;
  dc.Len = 2;
  w.Add(dc);
}

// A merchant the given metres east and north of the own boat, steaming west,
// held as a firm contact.
const sim::Entity& addHeldMerchant(sim::World& w, double east, double north, double speed,
                                   sim::Traffic traffic) {
  sim::Entity m;
  m.Kind = sim::Kind::Merchant;
  m.Traffic = traffic;
  m.Pos = sim::Shift(w.Player->Pos, east, north);
  m.Heading = sim::kPi;
  m.Speed = speed;
  m.HP = 40;
  m.Len = 155;
  m.Noise = 1300;
  sim::setCourse(m);
  const sim::Entity& ship = w.Add(m);
  sim::Contact& c = w.Contacts[ship.ID];
  c = {.ID = ship.ID,
       .Kind = ship.Kind,
       .Pos = ship.Pos,
       .Vel = ship.Vel,
       .Range = std::hypot(east, north),
       .Bearing = sim::normAngle(std::atan2(north, east) - w.Player->Heading),
       .Quality = kPictureQuality,
       .LastFix = w.T,
       .Traffic = traffic};
  return ship;
}

// The own boat stopped at the scene's depth, heading east.
void holdBoatAt(sim::World& w, sim::Vec2 at) {
  sim::Entity& own = *w.Player;
  own.Pos = at;
  own.Heading = 0;
  own.Speed = 0;
  own.Depth = kStageDepth;
  own.VDepth = 0;
  sim::setCourse(own);
}

// The scene fits at the boat's place: clear water under it and ahead, the
// target's place at sea, and water well under each charge.
bool sceneFits(const sim::World& w) {
  const sim::Vec2 at = w.Player->Pos;
  if (sim::BottomStatus(w).Level != 0) return false;
  if (sim::IsLandAt(w, sim::Shift(at, kTargetAheadM, 0))) return false;
  return std::ranges::all_of(kStagedCharges, [&](const StagedCharge& c) {
    return sim::floorAt(w, sim::Shift(at, c.east, c.north)) >= c.depth + kChargeWaterM;
  });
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

bool moveBoatByTheCoast(sim::World& w, double coastM, bool (*fits)(const sim::World&)) {
  if (!w.Terrain) return false;
  sim::Entity& own = *w.Player;
  const sim::Vec2 was = own.Pos;
  for (double lat = kCoastNorth; lat >= kCoastSouth; lat -= kCoastStep) {
    for (double lon = kCoastWest; lon <= kCoastEast; lon += kCoastStep) {
      if (sim::IsLand(w.Terrain, lon, lat) || sim::LandDist(w.Terrain, lon, lat) > coastM) continue;
      own.Pos = {lon, lat};
      if (fits(w)) return true;
    }
  }
  own.Pos = was;
  return false;
}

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

void stageScene(sim::World& w, bool byTheCoast) {
  sim::Entity& own = *w.Player;
  holdBoatAt(w, kStageWater);
  if (byTheCoast) moveBoatByTheCoast(w, kSceneCoastM, sceneFits);
  for (sim::Entity* e : w.Entities) {
    if (e == &own) continue;
    e->Pos = sim::Shift(e->Pos, 0, kOffstageNorthM);
    e->Speed = 0;
    e->Vel = {};
  }
  const sim::Entity& ship = addHeldMerchant(w, kTargetAheadM, 0, kTargetSpeed, {});
  w.SelTarget = ship.ID;
  w.SelWeapon = sim::kSlotMK9;
  for (const StagedCharge& c : kStagedCharges) dropCharge(w, c);
  w.recountMerchants();
}

void stageMission(Game& g, const CaptureFlags& flags) {
  g.mode = modeMission;
  g.newMission(flags.seed);
  stageScene(*g.world, flags.nearcoast);
  if (flags.threat) stageThreats(g, *g.world);
  if (flags.paused) g.paused = true;
}

void stageThreats(Game& g, sim::World& w) {
  for (sim::Entity* e : w.Entities) {
    if (e->Kind == sim::Kind::DepthCharge) e->Alive = false;
  }
  addHeldMerchant(w, kNeutralAheadM, kNeutralOffM, 0, sim::Traffic::Cruise);
  // Launched the corvette's way, from a hull that is not there: the log
  // announces it with its bearing.
  sim::Entity shooter;
  shooter.Pos = sim::Shift(w.Player->Pos, kTorpedoEastM, kTorpedoNorthM);
  w.launchEnemyTorpedo(shooter);
  // The fire key pressed once at the target beyond the neutral, the
  // mission's opening banner already read.
  g.fireGuard.pass(w, w.SelWeapon, true, true, g.tick);
  g.feedback.banner.clear();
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
