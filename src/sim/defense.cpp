#include "sim/defense.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sim/enemies.h"
#include "sim/weapons.h"

namespace sim {

namespace {

// The rack and its noisemakers.
constexpr double kDecoyIntervalS = 4;
constexpr double kDecoyNoise = 6000;
constexpr double kDecoyLen = 3;
constexpr double kDecoyLifeS = 22;
constexpr double kDecoyDrift = 0.8;  // m/s astern of the boat at launch

// The enemy's homing torpedo.
constexpr double kTorpLaunchSpeed = 6;
constexpr double kTorpCruise = 11;      // m/s
constexpr double kTorpAccel = 6;        // m/s^2
constexpr double kTorpEndurance = 130;  // s
constexpr double kTorpLen = 6;
constexpr double kTorpLeadMin = 2, kTorpLeadMax = 18;  // s of the boat's motion
constexpr double kTorpTurn = 0.32;                     // rad/s
constexpr double kTorpDive = 2;                        // m/s toward the boat's depth
constexpr double kTorpLeadShare = 0.85;                // of the time to run on the boat
constexpr double kTorpHitRange = 34;                   // m horizontally
constexpr double kTorpHitDepth = 45;                   // m vertically
constexpr double kTorpDamage = 16;

// The seeker weighs a source by its level over range squared plus this.
constexpr double kSignalSoftening = 2000;
constexpr double kDecoyHearing = 950;    // m: farther decoys go unheard
constexpr double kSeduceRatio = 1.12;    // a decoy this much louder than the boat can lure
constexpr double kSeduceChance = 0.18;   // per tick it is
constexpr double kDecoyKill = 28;        // m: the torpedo runs into its decoy
constexpr double kSteerEpsilon = 0.001;  // m/s, keeps the lead finite at a standstill

// The warning radius of the inbound-torpedo alarm, and its share lost at full
// brownout.
constexpr double kWarningRadius = 1900;
constexpr double kWarningBrownout = 0.4;

// How far the boat hears an enemy torpedo, metres: less as the plant browns out.
double torpedoHearing(const World& w) {
  return (1 - kWarningBrownout * w.Brownout) * kWarningRadius;
}

// The log's announcement names where the torpedo bears from the boat.
std::string torpedoLaunchLine(Vec2 own, Vec2 torp) {
  char line[64];
  std::snprintf(line, sizeof line, "TORPEDO IN THE WATER — INBOUND BRG %03.0f°",
                compassDeg(Aim(own, torp)));
  return line;
}

double signal(double noise, double range) {
  return noise / (kSignalSoftening + range * range);
}

// The live decoy a torpedo hears loudest, within its seeker's reach.
const Entity* loudestDecoy(World& w, const Entity& torp, double& loudest) {
  const Entity* best = nullptr;
  loudest = 0;
  w.decoyBuf.clear();
  for (Entity* e : w.Entities) {
    if (e->Alive && e->Kind == Kind::Decoy) w.decoyBuf.push_back(e);
  }
  for (const Entity* d : w.decoyBuf) {
    const double r = Dist(torp.Pos, d->Pos);
    if (r > kDecoyHearing) continue;
    const double s = signal(d->Noise, r);
    if (!best || s > loudest) best = d, loudest = s;
  }
  return best;
}

// A torpedo still on the boat may be drawn off by a louder decoy.
void trySeduction(World& w, Entity& torp, double boatSignal) {
  if (torp.TargetID != w.Player->ID && torp.TargetID != 0) return;
  double loudest = 0;
  const Entity* decoy = loudestDecoy(w, torp, loudest);
  if (!decoy || loudest <= kSeduceRatio * boatSignal) return;
  if (w.rnd() >= kSeduceChance) return;
  torp.TargetID = decoy->ID;
  w.emit(EventType::Deflected, torp.Pos, 0, 0, Kind::Inbound, "SEEKER DEFLECTED — OFF TRACK");
}

}  // namespace

void World::DeployDecoy() {
  if (Decoys == 0) {
    emit(EventType::Misfire, {}, 0, 0, Kind::None, "DECOY RACK EMPTY");
    return;
  }
  if (T < decoyCD) return;
  const Entity& own = *Player;
  Entity d;
  d.Kind = Kind::Decoy;
  d.Pos = own.Pos;
  d.Depth = own.Depth;
  d.Noise = kDecoyNoise;
  d.Len = kDecoyLen;
  d.Fuel = kDecoyLifeS;
  d.Vel = {-kDecoyDrift * std::cos(own.Heading), -kDecoyDrift * std::sin(own.Heading)};
  const Entity& added = Add(d);
  --Decoys;
  decoyCD = clockAfter(kDecoyIntervalS);
  emit(EventType::Decoy, added.Pos, added.Depth, 0, Kind::Decoy, "DECOY DEPLOYED — NOISEMAKER HOT");
}

void World::launchEnemyTorpedo(Entity& corvette) {
  const Entity& own = *Player;
  const double lead = clamp(Dist(corvette.Pos, own.Pos) / kTorpCruise, kTorpLeadMin, kTorpLeadMax);
  const double aim = Aim(corvette.Pos, leadPoint(own.Pos, own.Vel, lead));
  Entity t;
  t.Kind = Kind::Inbound;
  const double bow = 0.5 * corvette.Len;
  t.Pos = Shift(corvette.Pos, bow * std::cos(aim), bow * std::sin(aim));
  t.Depth = own.Depth;
  t.Heading = aim;
  t.Speed = kTorpLaunchSpeed;
  t.Fuel = kTorpEndurance;
  t.Len = kTorpLen;
  t.TargetID = own.ID;
  setCourse(t);
  const Entity& added = Add(t);
  emit(EventType::Torpedo, added.Pos, added.Depth, 0, Kind::Corvette,
       torpedoLaunchLine(own.Pos, added.Pos));
}

void World::updateEnemyTorpedo(Entity& torp) {
  Entity& own = *Player;
  torp.Speed = approach(torp.Speed, kTorpCruise, kTorpAccel * kTick);
  const double d = Dist(torp.Pos, own.Pos);
  trySeduction(*this, torp, signal(playerNoise(), d));

  Vec2 aimPoint;
  Entity* target = Ent(torp.TargetID);
  if (target && target->Alive && target->Kind == Kind::Decoy) {
    const double r = Dist(torp.Pos, target->Pos);
    if (r < kDecoyKill) {
      torp.Alive = target->Alive = false;
      emit(EventType::Explosion, target->Pos, target->Depth, 0, Kind::Decoy,
           "DECOY ABSORBED — NO DAMAGE");
      return;
    }
    aimPoint = leadPoint(target->Pos, target->Vel, r / (torp.Speed + kSteerEpsilon));
  } else {
    // Whatever it chased is gone: the seeker falls back on the boat.
    torp.TargetID = own.ID;
    aimPoint = leadPoint(own.Pos, own.Vel, kTorpLeadShare * d / (torp.Speed + kSteerEpsilon));
  }

  steerToward(torp, aimPoint, kTorpTurn * kTick);
  setCourse(torp);
  advance(torp);
  torp.Depth = std::max(0.0, approach(torp.Depth, own.Depth, kTorpDive * kTick));

  torp.Fuel -= kTick;
  if (torp.Fuel <= 0) {
    torp.Alive = false;
    emit(EventType::Dud, torp.Pos, 0, 0, Kind::Inbound, "INBOUND TORPEDO EXHAUSTED");
  } else if (Dist(torp.Pos, own.Pos) <= kTorpHitRange &&
             std::abs(torp.Depth - own.Depth) <= kTorpHitDepth) {
    own.HP = std::max(0.0, own.HP - kTorpDamage);
    torp.Alive = false;
    emit(EventType::HullHit, torp.Pos, torp.Depth, kTorpDamage, Kind::Player,
         "TORPEDO HIT — HULL BREACH");
  }
}

std::span<Entity* const> IncomingTorpedoes(World& w) {
  const double radius = torpedoHearing(w);
  const Vec2 own = w.Player->Pos;
  auto range = [own](const Entity* e) { return Dist(own, e->Pos); };
  std::vector<Entity*>& heard = w.inboundBuf;
  heard.clear();
  for (Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != Kind::Inbound) continue;
    const double d = range(e);
    // Behind every torpedo as near, so equal ranges keep their launch order.
    if (d <= radius) heard.insert(std::ranges::upper_bound(heard, d, {}, range), e);
  }
  return heard;
}

const Entity* NearestIncomingTorpedo(const World& w) {
  if (!w.Player) return nullptr;
  const Entity* nearest = nullptr;
  double bound = torpedoHearing(w);
  for (const Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != Kind::Inbound) continue;
    // The first launched wins a tie, as in the heard list.
    if (double d = Dist(w.Player->Pos, e->Pos); d < bound || (d == bound && !nearest))
      bound = d, nearest = e;
  }
  return nearest;
}

}  // namespace sim
