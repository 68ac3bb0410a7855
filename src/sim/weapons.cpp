// Weapon flight, seekers and hits: the tick's pass over everything in the
// water or the air, the own torpedoes and the STORM, depth charges, debris and
// decoys, and the damage, sinking and scoring of a hit.
#include "sim/weapons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "sim/network.h"
#include "sim/seafloor.h"
#include "sim/sonar.h"
#include "sim/theaters.h"

namespace sim {

namespace {

// The MK-9 homes turning 0.65 rad/s; it steers by a contact fix this fresh,
// then dead-reckons.
constexpr double kMK9TurnRate = 0.65;
constexpr double kFreshFixS = 15;

// The STORM skims the surface and locks its target when its seeker sees it.
constexpr double kStormTurnRate = 0.8;

constexpr Warhead kMK9Warhead{38, 48, false};
constexpr Warhead kSCWarhead{38, 40, false};
constexpr Warhead kStormWarhead{32, 70, true};
// A surface-only warhead passes over anything deeper than this.
constexpr double kSurfaceHullDepth = 25;

// Depth charges sink 4.5 m/s; the blast falls off with an e-folding length of
// 48 m from 10 HP, and below 0.4 HP (beyond about 154.5 m) the hull never feels it.
constexpr double kChargeSinkPerTick = 4.5 * kTick;
constexpr double kChargePeakDamage = 10;
constexpr double kChargeFalloffM = 48;
constexpr double kChargeFeltAbove = 0.4;

// Wrecks sink 1.4 m/s and are gone after 26 s; decoys lose 0.8333 % of
// their drift every tick.
constexpr double kDebrisSinkPerTick = 1.4 * kTick;
constexpr double kDebrisLifeS = 26;
constexpr double kDecoyDragPerTick = 0.991667;

// A weapon that strikes the seabed is judged with half a metre of slack.
constexpr double kSeabedSlack = 0.5;

// Friendly fire and civilian casualties cost points and raise the alert.
constexpr int kFriendlyFirePenalty = 2000;
constexpr int kCivilianPenalty = 500;
constexpr double kFriendlyFireAlert = 0.35;
constexpr int kMerchantPoints = 800;
constexpr int kCorvettePoints = 500;

bool hostile(const Entity& e) {
  return !e.Friendly && !Neutral(e.Traffic);
}

// Cheap rejection before the exact range: a hull farther north or south than
// the radius cannot be inside it, whatever the longitudes.
bool outOfReach(Vec2 from, Vec2 p, double radius) {
  return std::abs(p.Y - from.Y) * kMetresPerDegLat > radius;
}

// The nearest of the candidates offered; the first met wins a tie.
struct Nearest {
  Entity* e = nullptr;
  double d = 0;
  void offer(Entity* h, double dist) {
    if (!e || dist < d) e = h, d = dist;
  }
};

// What meets the shore and the seabed: torpedoes, sea-skimmers, charges and
// the enemy's torpedoes.
constexpr Kind kGroundable[] = {Kind::Torpedo, Kind::SCTorpedo, Kind::Storm,  Kind::DepthCharge,
                                Kind::Inbound, Kind::OTH,       Kind::TacNuke};

bool groundable(Kind k) {
  return std::ranges::find(kGroundable, k) != std::end(kGroundable);
}

// Torpedoes and sea-skimmers die on the shore or the seabed; a base strike
// and the enemy's strikes fly over both.
void checkGrounding(World& w, Entity& e) {
  if (!e.Alive || e.Ground || e.Strike || !groundable(e.Kind)) return;
  // The floor never lies above the surface: 0 on land, below it wherever
  // there is water, if only by millimetres in the shallowest. A weapon no
  // deeper than the slack is then never the slack below the floor and can
  // only meet the shore: the costly relief under it need not be sampled.
  const bool atSurface = w.Terrain && e.Depth <= kSeabedSlack;
  const double floor = atSurface ? 0 : floorAt(w, e.Pos);
  if (floor <= 0 && IsLandAt(w, e.Pos)) {
    expire(w, e, EventType::Grounded, "WEAPON GROUNDED — SHORELINE");
  } else if (!atSurface && e.Depth > floor + kSeabedSlack) {
    expire(w, e, EventType::Grounded, "WEAPON GROUNDED — SEAFLOOR");
  }
}

// The MK-9's guidance point: a fresh own-sonar fix on its contact, else the
// dead-reckoned point for a while after the last one.
std::optional<Vec2> mk9Guidance(const World& w, Entity& e) {
  auto it = w.Contacts.find(e.TargetID);
  if (it != w.Contacts.end()) {
    const Contact& c = it->second;
    if (c.Quality > kTrackQuality && w.T - c.LastFix < kFreshFixS) {
      e.LastKnown = c.Pos;
      e.TargetVel = c.Vel;
      e.LastFixAt = w.T;
      return c.Pos;
    }
  }
  if (e.LastFixAt != 0 && w.T - e.LastFixAt < kMK9Flight.DeadReckonS) return deadReckoned(w, e);
  return std::nullopt;
}

// The STORM's picture of its target: the better of the net and own sonar,
// else the dead-reckoned point.
std::optional<Vec2> stormGuidance(const World& w, Entity& e) {
  auto it = w.Contacts.find(e.TargetID);
  if (it != w.Contacts.end() && EffQuality(w, &it->second) > kTrackQuality) {
    const Contact& c = it->second;
    bool byNet = w.Networked && c.NetQ > c.Quality;
    e.LastKnown = byNet ? c.NetPos : c.Pos;
    e.TargetVel = byNet ? c.NetVel : c.Vel;
    e.LastFixAt = w.T;
    return e.LastKnown;
  }
  if (e.LastFixAt != 0 && w.T - e.LastFixAt < kStormFlight.DeadReckonS) return deadReckoned(w, e);
  return std::nullopt;
}

void updateDebris(Entity& e) {
  e.Depth += kDebrisSinkPerTick;
  if (e.Age > kDebrisLifeS) e.Alive = false;
}

void updateDecoy(Entity& e) {
  advance(e);
  e.Vel = e.Vel.Scale(kDecoyDragPerTick);
  e.Fuel -= kTick;
  if (e.Fuel <= 0) e.Alive = false;
}

void chargeBurst(World& w, Entity& charge) {
  charge.Alive = false;
  w.emit(EventType::Explosion, charge.Pos, charge.Depth, 0, Kind::DepthCharge,
         "DEPTH CHARGE DETONATION");
  Entity& own = *w.Player;
  double dz = own.Depth - charge.Depth;
  double r = std::sqrt(distSq(charge.Pos, own.Pos) + dz * dz);
  double damage = kChargePeakDamage * std::exp(-r / kChargeFalloffM);
  if (damage <= kChargeFeltAbove) return;
  own.HP = std::max(0.0, own.HP - damage);
  w.emit(EventType::HullHit, charge.Pos, 0, damage, Kind::Player, "HULL HIT — DEPTH CHARGE");
}

void flyEntity(World& w, Entity& e) {
  switch (e.Kind) {
    case Kind::Torpedo:
      return updateTorpedo(w, e);
    case Kind::SCTorpedo:
      return updateSCTorpedo(w, e);
    case Kind::Storm:
      return updateMissile(w, e);
    case Kind::DepthCharge:
      return updateDepthCharge(w, e);
    case Kind::Debris:
      return updateDebris(e);
    case Kind::Inbound:
      return w.updateEnemyTorpedo(e);
    case Kind::Decoy:
      return updateDecoy(e);
    case Kind::OTH:
      return updateOTH(w, e);
    case Kind::TacNuke:
      return updateTacNuke(w, e);
    case Kind::ICBM:
      return updateICBM(w, e);
    default:
      return;
  }
}

std::string quotaLine(int sunk, int quota) {
  char line[48];
  std::snprintf(line, sizeof line, "SUNK 800 PTS — QUOTA %d/%d", sunk, quota);
  return line;
}

void friendlyFire(World& w, const Entity& t) {
  w.Score -= kFriendlyFirePenalty;
  if (w.CampaignOn) {
    w.Alert = clamp(w.Alert + kFriendlyFireAlert, 0, 1);
    w.DeclareWar();
  }
  w.emit(EventType::FriendlyFire, t.Pos, 0, 0, t.Kind, "FRIENDLY FIRE — LOST 2000 PTS");
}

std::string civilianLine(Kind by) {
  if (by == Kind::None) return "CIVILIAN CASUALTY — LOST 500";
  return "CIVILIAN CASUALTY — " + std::string(Label(by)) + " — LOST 500";
}

void merchantSunk(World& w, const Entity& t, Kind by) {
  if (t.Friendly) return friendlyFire(w, t);
  if (Neutral(t.Traffic)) {
    w.Score -= kCivilianPenalty;
    if (w.CampaignOn) w.DeclareWar();
    w.emit(EventType::FriendlyFire, t.Pos, 0, 0, Kind::Merchant, civilianLine(by));
    return;
  }
  ++w.Kills;
  --w.MerchantsLeft;
  w.Score += kMerchantPoints;
  if (!w.CampaignOn) {
    w.emit(EventType::Sunk, t.Pos, 0, 0, Kind::Merchant, "MERCHANT SINKING — 800 PTS");
    return;
  }
  ++w.SunkQuota;
  ++w.LegSunk;
  std::string msg = w.LegIndex <= 0 ? quotaLine(w.SunkQuota, kFirstLegQuota)
                                    : quotaLine(w.LegSunk, w.ActiveLeg().Quota);
  w.emit(EventType::Sunk, t.Pos, 0, 0, Kind::Merchant, std::move(msg));
}

void corvetteSunk(World& w, const Entity& t) {
  if (t.Friendly) return friendlyFire(w, t);
  ++w.Kills;
  w.Score += kCorvettePoints;
  w.emit(EventType::Sunk, t.Pos, 0, 0, Kind::Corvette, "CORVETTE SUNK — 500 PTS");
}

}  // namespace

void destroy(Entity& e) {
  e.Alive = false;
  e.HP = 0;
}

void gatherHulls(const World& w, std::vector<Entity*>& hulls) {
  hulls.clear();
  for (Entity* e : w.Entities) {
    if (e->Alive && (IsHull(e->Kind) || e->Kind == Kind::Drone)) hulls.push_back(e);
  }
}

SeekerHold seekerLock(std::span<Entity* const> hulls, const Entity& weapon, double radius) {
  SeekerHold best;
  double bound = radius;
  for (Entity* h : hulls) {
    if (!h->Alive || !IsHull(h->Kind) || !hostile(*h) || outOfReach(weapon.Pos, h->Pos, radius))
      continue;
    double d = Dist(weapon.Pos, h->Pos);
    if (d < bound) bound = d, best = {h, h->Pos, d};
  }
  return best;
}

FlightProfile WeaponFlight(Kind k) {
  switch (k) {
    case Kind::Torpedo:
      return kMK9Flight;
    case Kind::SCTorpedo:
      return kSCFlight;
    case Kind::Storm:
      return kStormFlight;
    case Kind::OTH:
      return kKraitFlight;
    case Kind::TacNuke:
      return kTacFlight;
    case Kind::ICBM:
      return kBallisticFlight;
    case Kind::Interceptor:
      return kInterceptorFlight;
    default:
      return {};
  }
}

SeekerHold airLock(const World& w, const Entity& weapon, double radius) {
  if (weapon.TargetID <= 0) return {};
  Entity* t = w.Ent(weapon.TargetID);
  if (!t || !t->Alive || !hostile(*t)) return {};
  double d = Dist(weapon.Pos, t->Pos);
  return d <= radius ? SeekerHold{t, t->Pos, d} : SeekerHold{};
}

void flyCruise(Entity& e, double desired, double turnRate, double cruise, double accel) {
  e.Heading = normAngle(turnToward(e.Heading, desired, turnRate * kTick));
  e.Speed = approach(e.Speed, cruise, accel * kTick);
  setCourse(e);
  advance(e);
  e.Depth = 0;
}

Vec2 deadReckoned(const World& w, const Entity& weapon) {
  double age = w.T - weapon.LastFixAt;
  return Shift(weapon.LastKnown, weapon.TargetVel.X * age, weapon.TargetVel.Y * age);
}

void steerToward(Entity& e, Vec2 point, double maxStep) {
  e.Heading = normAngle(turnToward(e.Heading, Aim(e.Pos, point), maxStep));
}

void advance(Entity& e) {
  e.Pos = Shift(e.Pos, e.Vel.X * kTick, e.Vel.Y * kTick);
}

void expire(World& w, Entity& weapon, EventType type, std::string msg) {
  destroy(weapon);
  w.emit(type, weapon.Pos, 0, 0, weapon.Kind, std::move(msg));
}

void spendOrStrike(World& w, Entity& weapon, std::string_view spentMsg, const Warhead& head) {
  if (weapon.Fuel <= 0) {
    expire(w, weapon, EventType::Dud, std::string(spentMsg));
  } else {
    checkWeaponHits(w, weapon, head);
  }
}

void checkWeaponHits(World& w, Entity& weapon, const Warhead& head) {
  Nearest enemy, other;
  for (Entity* h : w.hullBuf) {
    if (h == &weapon || !h->Alive || outOfReach(weapon.Pos, h->Pos, head.Radius)) continue;
    if (h->Kind == Kind::Drone && !w.Contacts.contains(h->ID)) continue;
    if (head.SurfaceOnly && h->Depth > kSurfaceHullDepth) continue;
    double d = Dist(weapon.Pos, h->Pos);
    if (d > head.Radius) continue;
    (hostile(*h) ? enemy : other).offer(h, d);
  }
  Entity* target = enemy.e ? enemy.e : other.e;
  if (!target) return;
  destroy(weapon);
  if (target->Kind == Kind::Drone) {
    destroy(*target);
    w.emit(EventType::Sunk, target->Pos, 0, 0, Kind::Drone, "ENEMY DRONE DESTROYED");
    return;
  }
  hitsTarget(w, *target, head.Damage, weapon.Kind);
}

void hitsTarget(World& w, Entity& t, double damage, Kind by) {
  t.HP -= damage;
  ++w.HitsLanded;
  if (t.HP > 0) {
    w.emit(EventType::Explosion, t.Pos, t.Depth, 0, t.Kind,
           "HIT — " + std::string(Label(t.Kind)) + " DAMAGED");
    return;
  }
  destroy(t);
  if (t.Kind == Kind::Merchant) merchantSunk(w, t, by);
  if (t.Kind == Kind::Corvette) corvetteSunk(w, t);
  Entity wreck;
  wreck.Kind = Kind::Debris;
  wreck.Pos = t.Pos;
  wreck.Depth = t.Depth;
  w.Add(wreck);
  w.recountMerchants();
}

void updateTorpedo(World& w, Entity& e) {
  e.Speed = approach(e.Speed, kMK9Flight.Cruise, kMK9Flight.Accel * kTick);
  std::optional<Vec2> guide = mk9Guidance(w, e);
  if (SeekerHold hold = seekerLock(w.hullBuf, e, SeekerAperture(Kind::Torpedo))) guide = hold.Pos;
  e.LostTarget = !guide;
  if (guide) steerToward(e, *guide, kMK9TurnRate * kTick);
  setCourse(e);
  advance(e);
  e.Fuel -= kTick;
  spendOrStrike(w, e, "MK-9 DUD — FUEL EXHAUSTED", kMK9Warhead);
}

void updateSCTorpedo(World& w, Entity& e) {
  e.Speed = approach(e.Speed, kSCFlight.Cruise, kSCFlight.Accel * kTick);
  setCourse(e);
  advance(e);
  e.Fuel -= kTick;
  spendOrStrike(w, e, "SC TORPEDO FUEL EXHAUSTED", kSCWarhead);
}

void updateMissile(World& w, Entity& e) {
  e.Fuel -= kTick;
  double desired = e.Heading;
  if (auto p = stormGuidance(w, e)) desired = Aim(e.Pos, *p);
  if (SeekerHold lock = airLock(w, e, SeekerAperture(Kind::Storm))) desired = Aim(e.Pos, lock.Pos);
  flyCruise(e, desired, kStormTurnRate, kStormFlight.Cruise, kStormFlight.Accel);
  spendOrStrike(w, e, "MISSILE SPLASH — NO CONTACT", kStormWarhead);
}

void updateDepthCharge(World& w, Entity& e) {
  e.Depth = std::max(0.0, e.Depth + kChargeSinkPerTick);
  // A charge that reaches the seabed first lies there harmless.
  if (floorAt(w, e.Pos) < e.Depth) {
    e.Alive = false;
    return;
  }
  e.Fuse -= kTick;
  if (e.Fuse <= 0) chargeBurst(w, e);
}

// Interceptors fly first, so that an inbound they kill this tick flies no more.
void World::updateWeapons() {
  gatherHulls(*this, hullBuf);
  const std::size_t n = Entities.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entity& e = *Entities[i];
    if (!e.Alive || e.Kind != Kind::Interceptor) continue;
    e.Age += kTick;
    updateInterceptor(e);
  }
  for (std::size_t i = 0; i < n; ++i) {
    Entity& e = *Entities[i];
    if (!e.Alive || e.Kind == Kind::Interceptor) continue;
    e.Age += kTick;
    flyEntity(*this, e);
    checkGrounding(*this, e);
  }
}

}  // namespace sim
