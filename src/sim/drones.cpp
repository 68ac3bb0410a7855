/*
 * Moves enemy drones on an ellipse about their home points, keeps or fades the boat's contact on
 * each, and lets enemy bases launch missile strikes. Each tick updateEnemyDrones places the
 * drones, then noteDroneWatch raises the one-time strike-window alarm. updateEnemyStrikes runs on
 * the nextStrike clock. It pairs each standing enemy base whose drone is near the boat with its
 * nearest friendly base, when that base is in range, and launchEnemyStrike picks the weapon.
 */
#include "sim/drones.h"

#include <cmath>
#include <optional>
#include <string>

#include "sim/bases.h"
#include "sim/campaign.h"

namespace sim {

namespace {

// The drone's racetrack over its base: 900 by 600 m, once every 157 s.
constexpr double kOrbitRate = 0.04;  // rad/s
constexpr double kOrbitEast = 900, kOrbitNorth = 600;

// How far the boat sees a drone: by eye and ear, lit by a ping, and from
// periscope depth.
constexpr double kSightRange = 4000;
constexpr double kPingSightRange = 8000;
constexpr double kPeriscopeSightRange = 7000;
constexpr double kPeriscopeDepth = 15;
constexpr double kSeenQuality = 0.7, kPingSeenQuality = 0.95;
constexpr double kFadePerTick = 1.0 / 300;  // 0.2 a second
// A contact sighted at 0.7 survives (0.7 − 0.04) × 300 = 198 unseen ticks before it is dropped.
constexpr double kDropQuality = 0.04;

// A drone belongs to the base within this of its home point.
constexpr double kHomeRadius = 2500;
// A drone this near the boat fixes it for its base.
constexpr double kFixRange = 8000;

// Strikes: the first one no earlier than 15 minutes in, then one per block.
constexpr double kFirstStrikeAt = 900;
constexpr double kStrikeBlockS = 240;
constexpr double kStrikeMaxRange = 80000;  // m from the launching base
constexpr double kSameBase = 1;            // m
constexpr double kStrikeLen = 12;

// Reach is speed times fuel: 260 × 200 = 52,000 m for the tactical nuke, and 340 × 360 = 122,400 m
// for the ICBM.
struct StrikeWeapon {
  sim::Kind kind = sim::Kind::None;
  double speed;
  double fuel;
  const char* launchMsg;
  double reach() const { return speed * fuel; }
};
constexpr StrikeWeapon kTacNukeStrike{Kind::TacNuke, 260, 200, "INBOUND TAC NUKE — INTERCEPT"};
constexpr StrikeWeapon kICBMStrike{Kind::ICBM, 340, 360, "INBOUND ICBM — INTERCEPT"};

bool boatSees(const World& w, double d) {
  return d <= kSightRange || (w.pinging() && d <= kPingSightRange) ||
         (w.Player->Depth <= kPeriscopeDepth && d <= kPeriscopeSightRange);
}

// The contact is created on first sight. Quality only rises here, so an unpinged sighting keeps an
// earlier 0.95. Bearing is relative to the boat's heading.
void sight(World& w, const Entity& drone, double d) {
  auto [it, fresh] = w.Contacts.try_emplace(drone.ID);
  Contact& c = it->second;
  if (fresh) c = {.ID = drone.ID, .Kind = drone.Kind, .Pos = drone.Pos, .Friendly = false};
  c.Pos = drone.Pos;
  c.Vel = drone.Vel;
  c.Kind = drone.Kind;
  c.Quality = std::max(c.Quality, w.pinging() ? kPingSeenQuality : kSeenQuality);
  c.LastFix = w.T;
  c.Range = d;
  c.Bearing = normAngle(Aim(w.Player->Pos, drone.Pos) - w.Player->Heading);
}

// Only drones already in the contacts fade; dropping one also clears the selection if it pointed
// there.
void fadeSighting(World& w, const Entity& drone) {
  auto it = w.Contacts.find(drone.ID);
  if (it == w.Contacts.end()) return;
  it->second.Quality -= kFadePerTick;
  if (it->second.Quality > kDropQuality) return;
  if (w.SelTarget == drone.ID) w.SelTarget = -1;
  w.Contacts.erase(it);
}

bool isDrone(const Entity* e) {
  return e->Alive && e->Kind == Kind::Drone;
}

bool baseStands(const World& w, int idx) {
  return idx >= static_cast<int>(w.BaseDead.size()) || !w.BaseDead[idx];
}

// The standing friendly base nearest the enemy base and in range of it,
// sparing the one whose home waters shelter the boat; -1 when none.
int strikeTarget(const World& w, Vec2 from, std::optional<Vec2> spared) {
  // Ties keep the earlier row, and a base exactly 80,000 m away is out of range.
  const auto bases = BaseTable();
  int best = -1;
  double bestD = 0;
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    const Base& f = bases[i];
    if (!f.Friendly || !baseStands(w, i)) continue;
    if (spared && Dist(f.Pos, *spared) <= kSameBase) continue;
    const double d = Dist(from, f.Pos);
    if (d <= kSameBase) continue;
    if (best < 0 || d < bestD) best = i, bestD = d;
  }
  return best >= 0 && bestD < kStrikeMaxRange ? best : -1;
}

}  // namespace

void World::updateEnemyDrones() {
  if (!Player) return;
  const double a0 = kOrbitRate * T;
  for (Entity* e : Entities) {
    if (!isDrone(e)) continue;
    // All drones share one orbital clock; Wander offsets each one's phase around LastKnown, its
    // home point, and the velocity stays zero.
    const double a = a0 + e->Wander;
    e->Pos = Shift(e->LastKnown, kOrbitEast * std::cos(a), kOrbitNorth * std::sin(a));
    e->Depth = 0;
    e->Vel = {};
    const double d = Dist(Player->Pos, e->Pos);
    if (boatSees(*this, d))
      sight(*this, *e, d);
    else
      fadeSighting(*this, *e);
  }
  noteDroneWatch(*this);
}

void noteDroneWatch(World& w) {
  // strikeWatch latches, so the tasking line is emitted once; a drone whose base is destroyed
  // cannot open the window.
  if (w.strikeWatch || !w.Player || !w.Terrain) return;
  for (const Entity* e : w.Entities) {
    if (!isDrone(e) || Dist(e->Pos, w.Player->Pos) > kFixRange || droneBaseDead(w, *e)) continue;
    w.strikeWatch = true;
    w.emit(EventType::Tasking, e->Pos, 0, 0, Kind::None, "DRONE FIX — STRIKE WINDOW OPEN");
    return;
  }
}

bool droneBaseDead(World& w, const Entity& drone) {
  const auto bases = BaseTable();
  // The first enemy base within 2500 m of the drone's home decides; with no such base the answer
  // is false.
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly && Dist(bases[i].Pos, drone.LastKnown) <= kHomeRadius) {
      return !baseStands(w, i);
    }
  }
  return false;
}

Entity* droneAt(const World& w, Vec2 point) {
  for (Entity* e : w.Entities) {
    if (isDrone(e) && Dist(e->LastKnown, point) <= kHomeRadius) return e;
  }
  return nullptr;
}

void World::updateEnemyStrikes() {
  if (!Terrain || !CampaignOn || !Player) return;
  // Zero means no strike yet, so the clock starts at 900 s. nextStrike moves only on a launch, so
  // a failed round retries on every call.
  if (nextStrike == 0) nextStrike = kFirstStrikeAt;
  if (T < nextStrike) return;
  const auto spared = inHomeWaters(*this, Player->Pos.X, Player->Pos.Y);
  const auto bases = BaseTable();
  int from = -1, to = -1;
  double bestD = 0;
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    const Base& e = bases[i];
    if (e.Friendly || !baseStands(*this, i)) continue;
    const Entity* drone = droneAt(*this, e.Pos);
    if (!drone || Dist(drone->Pos, Player->Pos) > kFixRange) continue;
    const int f = strikeTarget(*this, e.Pos, spared);
    if (f < 0) continue;
    const double d = Dist(e.Pos, bases[f].Pos);
    // Of all eligible pairs, the one with the shortest base-to-base distance launches, and the
    // earlier enemy row wins a tie.
    if (from < 0 || d < bestD) from = i, to = f, bestD = d;
  }
  if (from >= 0 && launchEnemyStrike(*this, bases[from].Pos, bases[to].Pos)) {
    nextStrike = clockAfter(kStrikeBlockS);
  }
}

bool launchEnemyStrike(World& w, Vec2 from, Vec2 to) {
  // The block index is T / 240 rounded down: at T = 1000, block 4 is even and fires a tactical
  // nuke; at T = 1300, block 5 is odd and fires an ICBM.
  const bool oddBlock = static_cast<long long>(w.T / kStrikeBlockS) % 2 != 0;
  const StrikeWeapon* weapon = oddBlock ? &kICBMStrike : &kTacNukeStrike;
  const double d = Dist(from, to);
  // A tactical nuke out of reach falls back to the ICBM; an ICBM out of reach refuses the launch.
  if (d > weapon->reach()) {
    if (weapon == &kICBMStrike || d > kICBMStrike.reach()) return false;
    weapon = &kICBMStrike;
  }
  Entity s;
  s.Kind = weapon->kind;
  s.Ground = true;
  s.Strike = true;
  s.Pos = from;
  s.Heading = Aim(from, to);
  s.Speed = weapon->speed;
  s.Fuel = weapon->fuel;
  s.LastKnown = to;
  s.TargetID = -1;
  s.Len = kStrikeLen;
  setCourse(s);
  w.Add(s);
  w.emit(EventType::Tasking, from, 0, 0, Kind::None,
         std::string("STRIKE LAUNCH — ") + std::string(baseNameNear(from.X, from.Y)));
  w.emit(EventType::Inbound, from, 0, 0, weapon->kind, weapon->launchMsg);
  return true;
}

}  // namespace sim
