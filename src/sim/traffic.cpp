#include "sim/traffic.h"

#include <algorithm>
#include <cmath>

#include "sim/bases.h"
#include "sim/seafloor.h"
#include "sim/theaters.h"

namespace sim {

namespace {

// Every neutral hull is a 155 m merchant of 40 hull points.
constexpr double kTrafficHP = 40;
constexpr double kTrafficLen = 155;

struct TrafficClass {
  sim::Traffic traffic = sim::Traffic::None;
  int count;  // ships kept at sea
  double speed;
  double noise;
};
constexpr TrafficClass kFishing{Traffic::Fishing, 10, 3, 600};
constexpr TrafficClass kCargo{Traffic::Cargo, 8, 8, 1300};
constexpr TrafficClass kCruise{Traffic::Cruise, 1, 6, 2400};

constexpr Vec2 kFirstLegLane{119.26, 12.2};
const char* const kFirstHome = "TENDER FRONT";
const char* const kCruiseTender = "TENDER LAGONA";
// The fishing grounds lie this share of the way from the lane to the tender.
constexpr double kShelfShare = 0.4;

// Fishing boats loop about the shelf anchor, each on its own radius and phase.
constexpr double kFishLoopRate = 0.03;  // rad/s
constexpr double kFishIDPhase = 1.1;
constexpr double kFishLoopBase = 1400, kFishLoopStep = 280;  // m, over ID mod 5
constexpr double kFishLoopSquash = 0.73;
constexpr double kFishLeash = 7500;  // m: the boat this far off, the fleet heads home
// New fishing boats fan out around the anchor by slot.
constexpr double kFishSlotAngle = 0.9;
constexpr double kFishSlotBase = 600, kFishSlotStep = 450;  // m, over slot mod 4
constexpr double kFishSlotJitter = 400;

// Cargo ships run north and south on their own meridians through the lane.
constexpr double kCargoReach = 20000;     // m from the lane before they leave
constexpr double kCargoMinOffset = 2000;  // m east or west of the lane at least
constexpr double kCargoDefaultOffset = 3200;
constexpr double kCargoLook = 2500, kCargoShortLook = 600;  // m ahead on the meridian
constexpr double kCargoSlotNorth = 4000, kCargoSlotSouthmost = -15000;
constexpr double kCargoSlotEast = 480;

// The cruise ship's ellipse round the tender, once every 26 min 11 s.
constexpr double kCruiseRate = 0.004;  // rad/s
constexpr double kCruiseEast = 1500, kCruiseNorth = 1100;
constexpr double kCruiseInnerEast = 500, kCruiseInnerNorth = 400;
constexpr double kCruiseSpawnEast = 900, kCruiseSpawnNorth = 200;

// findWater's fallback ring.
constexpr double kRingRadius = 1200;
constexpr int kRingPoints = 8;

// Ships berthed within this of their dock are done.
constexpr double kDockedRadius = 600;

// The lone merchant of a transit leg.
constexpr double kTransitAhead = 8000, kTransitSpread = 1000;  // m
constexpr double kTransitAstern = 15000;
constexpr double kTransitNoise = 1300;
constexpr double kTransitSpeed = 7;

bool onTransitLeg(const World& w) {
  return w.ActiveLeg().Quota == 0;
}

bool ofClass(const Entity* e, const TrafficClass& c) {
  return e->Alive && e->Kind == Kind::Merchant && e->Traffic == c.traffic;
}

int countOf(const World& w, const TrafficClass& c) {
  return static_cast<int>(
      std::ranges::count_if(w.Entities, [&](const Entity* e) { return ofClass(e, c); }));
}

// What every steering pass re-asserts for a neutral ship.
void assertClass(Entity& e, const TrafficClass& c, bool withNoise) {
  e.Friendly = false;
  e.Cycling = false;
  e.DespawnAt = 0;
  e.Speed = c.speed;
  if (withNoise) e.Noise = c.noise;
}

void headFor(Entity& e, Vec2 target) {
  e.Heading = Aim(e.Pos, target);
  setCourse(e);
}

void launch(World& w, const TrafficClass& c, Vec2 pos, double heading, double wander) {
  Entity e;
  e.Kind = Kind::Merchant;
  e.Traffic = c.traffic;
  e.Pos = pos;
  e.Heading = heading;
  e.Speed = c.speed;
  e.Noise = c.noise;
  e.HP = kTrafficHP;
  e.Len = kTrafficLen;
  e.Wander = wander;
  setCourse(e);
  w.Add(e);
}

std::optional<Vec2> basePos(std::string_view name) {
  const int idx = baseIndex(name);
  if (idx < 0) return std::nullopt;
  return BaseTable()[idx].Pos;
}

Vec2 firstBasePos() {
  const auto bases = BaseTable();
  return bases.empty() ? kFirstLegLane : bases.front().Pos;
}

bool land(const World& w, Vec2 p) {
  return IsLandAt(w, p);
}

}  // namespace

Vec2 patrolLane(const World& w) {
  if (w.LegIndex == 0) return kFirstLegLane;
  const Leg leg = w.ActiveLeg();
  if (leg.Quota == 0) return w.Player->Pos;
  if (leg.LaneLon == 0 && leg.LaneLat == 0) return kFirstLegLane;
  return {leg.LaneLon, leg.LaneLat};
}

Vec2 shelfAnchor(const World& w) {
  if (onTransitLeg(w)) return patrolLane(w);
  const Vec2 front = basePos(kFirstHome).value_or(firstBasePos());
  const Vec2 home = w.LegIndex == 0 ? front : basePos(w.ActiveLeg().Home).value_or(front);
  return Approach(patrolLane(w), home, kShelfShare);
}

Vec2 tenderAnchor(const World& w) {
  if (onTransitLeg(w)) return patrolLane(w);
  if (w.LegIndex != 0) {
    if (auto home = basePos(w.ActiveLeg().Home)) return *home;
  }
  return basePos(kCruiseTender).value_or(firstBasePos());
}

void steerFish(World& w, Vec2 anchor) {
  const bool transit = onTransitLeg(w);
  const bool boatAway = Dist(w.Player->Pos, anchor) > kFishLeash;
  for (Entity* e : w.Entities) {
    if (!ofClass(e, kFishing)) continue;
    assertClass(*e, kFishing, true);
    // On a transit the anchor is the boat itself, so it is each boat's own
    // distance from it that tells a straggler.
    if (transit && Dist(e->Pos, anchor) > kFishLeash) {
      e->Alive = false;
      continue;
    }
    const double c = kFishLoopRate * w.T + kFishIDPhase * e->ID;
    const double r = (e->ID % 5) * kFishLoopStep + kFishLoopBase;
    Vec2 target = Shift(anchor, r * std::cos(c), r * std::sin(kFishLoopSquash * c));
    if (land(w, target)) target = anchor;
    headFor(*e, boatAway ? anchor : target);
  }
}

void steerCargo(World& w, Vec2 lane) {
  for (Entity* e : w.Entities) {
    if (!ofClass(e, kCargo)) continue;
    assertClass(*e, kCargo, false);
    const Vec2 off = EastNorth(lane, e->Pos);
    if (std::abs(off.Y) > kCargoReach || Dist(lane, e->Pos) > kCargoReach) {
      e->Alive = false;
      continue;
    }
    const double dir = e->ID % 2 != 0 ? -1 : 1;  // odd IDs run south
    if (std::abs(e->Wander) < kCargoMinOffset) e->Wander = kCargoDefaultOffset;
    Vec2 target = Shift(lane, e->Wander, off.Y + kCargoLook * dir);
    if (land(w, target)) target = Shift(lane, e->Wander, off.Y + kCargoShortLook * dir);
    headFor(*e, target);
  }
}

void steerCruise(World& w, Vec2 anchor) {
  const double c = kCruiseRate * w.T;
  for (Entity* e : w.Entities) {
    if (!ofClass(e, kCruise)) continue;
    assertClass(*e, kCruise, true);
    Vec2 target = Shift(anchor, kCruiseEast * std::cos(c), kCruiseNorth * std::sin(c));
    if (land(w, target))
      target = Shift(anchor, kCruiseInnerEast * std::cos(c), kCruiseInnerNorth * std::sin(c));
    if (land(w, target)) target = anchor;
    headFor(*e, target);
  }
}

void fillFish(World& w, Vec2 anchor) {
  for (int k = countOf(w, kFishing); k < kFishing.count; ++k) {
    const double d = kFishSlotAngle * k;
    const double f = (k % 4) * kFishSlotStep + kFishSlotBase;
    const double u1 = w.rnd(), u2 = w.rnd();
    const double east = f * std::cos(d) + kFishSlotJitter * (u1 - 0.5);
    const double north = f * std::sin(d) + kFishSlotJitter * (u2 - 0.5);
    if (auto p = findWater(w, anchor, east, north)) launch(w, kFishing, *p, d, 0);
  }
}

void fillCargo(World& w, Vec2 lane) {
  for (int k = countOf(w, kCargo); k < kCargo.count; ++k) {
    auto spot = cargoWater(w, lane, kCargoSlotNorth * k + kCargoSlotSouthmost,
                           kCargoSlotEast * k + kCargoDefaultOffset);
    if (spot) launch(w, kCargo, spot->pos, k % 2 != 0 ? -kPi / 2 : kPi / 2, spot->east);
  }
}

void fillCruise(World& w, Vec2 anchor) {
  if (countOf(w, kCruise) > 0) return;
  if (auto p = findWater(w, anchor, kCruiseSpawnEast, kCruiseSpawnNorth)) {
    launch(w, kCruise, *p, 0, 0);
  }
}

std::optional<CargoSpot> cargoWater(const World& w, Vec2 lane, double north, double east) {
  for (double n : {north, 0.5 * north, 0.25 * north}) {
    for (double e : {east, -east, 0.75 * east, -0.75 * east}) {
      if (std::abs(e) < kCargoMinOffset) continue;
      const Vec2 p = Shift(lane, e, n);
      if (!land(w, p)) return CargoSpot{p, e};
    }
  }
  return std::nullopt;
}

std::optional<Vec2> findWater(const World& w, Vec2 anchor, double east, double north) {
  const Vec2 offsets[] = {
      {east, north}, {-east, north}, {0.5 * east, 0.5 * north}, {-0.5 * east, -0.5 * north}};
  for (Vec2 o : offsets) {
    if (const Vec2 p = Shift(anchor, o.X, o.Y); !land(w, p)) return p;
  }
  for (int i = 0; i < kRingPoints; ++i) {
    const double a = i * 2 * kPi / kRingPoints;
    const Vec2 p = Shift(anchor, kRingRadius * std::cos(a), kRingRadius * std::sin(a));
    if (!land(w, p)) return p;
  }
  if (!land(w, anchor)) return anchor;
  return std::nullopt;
}

void updateTrafficLifecycle(World& w) {
  for (Entity* e : w.Entities) {
    if (!e->Alive || e->DespawnAt == 0) continue;
    if (Dist(e->Pos, e->DockPos) < kDockedRadius || w.T >= e->DespawnAt) e->Alive = false;
  }
}

void maintainTransitMerchant(World& w, Vec2 home) {
  const Entity& own = *w.Player;
  const double a = Aim(own.Pos, home);
  auto lone = std::ranges::find_if(w.Entities, [](const Entity* e) {
    return e->Alive && e->Kind == Kind::Merchant && !e->Friendly && e->DespawnAt < 0;
  });
  if (lone != w.Entities.end()) {
    const Vec2 off = EastNorth(own.Pos, (*lone)->Pos);
    if (off.X * std::cos(a) + off.Y * std::sin(a) >= -kTransitAstern) return;
    (*lone)->Alive = false;
  }
  const double range = kTransitAhead + kTransitSpread * (w.rnd() - 0.5);
  // A spawn point ashore moves to the nearest water round it, or waits a tick.
  auto spawn = findWater(w, Shift(own.Pos, range * std::cos(a), range * std::sin(a)), 0, 0);
  if (!spawn) return;
  Entity m;
  m.Kind = Kind::Merchant;
  m.Pos = *spawn;
  m.HP = kTrafficHP;
  m.Len = kTrafficLen;
  m.Noise = kTransitNoise;
  m.Heading = a;
  m.Speed = kTransitSpeed;
  m.DespawnAt = -1;
  setCourse(m);
  w.Add(m);
}

void maintainSea(World& w) {
  const Vec2 lane = patrolLane(w);
  steerFish(w, shelfAnchor(w));
  steerCargo(w, lane);
  steerCruise(w, tenderAnchor(w));
  fillFish(w, shelfAnchor(w));
  fillCargo(w, lane);
  fillCruise(w, tenderAnchor(w));
}

}  // namespace sim
