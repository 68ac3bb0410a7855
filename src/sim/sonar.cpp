#include "sim/sonar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "sim/land.h"
#include "sim/network.h"

namespace sim {

namespace {

// Own sonar: a hull is heard out to 0.85 of its source level, less the own
// flow noise at speed and the hum of a browned-out plant.
constexpr double kHearingPerNoise = 0.85;
constexpr double kFlowDeafness = 0.3;  // share of range lost at 12 m/s
constexpr double kFlowRefSpeed = 12;   // m/s
constexpr double kBrownoutDeafness = 0.5;
constexpr double kPingRangeFactor = 2.4;
constexpr double kOwnRangeFloor = 350;  // m: nothing closer goes unheard

// Enemy sonar: a base range plus a share of the own boat's radiated noise.
constexpr double kEnemyBaseRange = 560;  // m
constexpr double kEnemyPerNoise = 0.45;
constexpr double kEnemyPingFactor = 1.7;
constexpr double kEnemyRangeFloor = 320;  // m

// Passive quality runs from 0.7 at zero range to 0.35 at the edge of range.
constexpr double kPassiveEdgeQuality = 0.35;
constexpr double kPassiveSpan = 0.35;
constexpr double kPassiveRate = 0.2;  // per second, up or down
// A lost track fades to a floor and is held there for a while after its last
// fix, then bleeds away.
constexpr double kFadeFloor = 0.12;
constexpr double kFadeRate = 0.08;   // per second toward the floor
constexpr double kBleedRate = 0.12;  // per second once the hold is over
constexpr double kFadeHoldS = 12;

// How fast a hostile corvette closes its hold on the own boat, and lets go.
constexpr double kHoldBaseRate = 0.14;  // per second
constexpr double kHoldRangeRate = 0.25;
constexpr double kHoldReach = 1.2;     // the rate grows with 1.2 minus the range share
constexpr double kHoldLoseRate = 0.1;  // per second
constexpr double kLockHold = 0.45;

constexpr double kPingWindowS = 2.5;
constexpr double kPingCooldownS = 6;

// The enemy hears a shallow boat better and a deep one worse.
double depthFactor(double depth) {
  if (depth < 20) return 1.15;
  if (depth < 80) return 1.0;
  if (depth < 220) return 0.72;
  return 0.52;
}

double passiveQuality(double dist, double range) {
  return kPassiveEdgeQuality + kPassiveSpan * (1 - dist / range);
}

bool heldKind(Kind k) {
  return IsHull(k) || k == Kind::Drone;
}

using ContactIt = std::map<int, Contact>::iterator;

// Forgets a contact, releasing the designation if it was on it.
ContactIt dropContact(World& w, ContactIt it) {
  if (w.SelTarget == it->first) w.SelTarget = -1;
  return w.Contacts.erase(it);
}

Contact firstHeard(const Entity& e) {
  return {.ID = e.ID, .Kind = e.Kind, .Pos = e.Pos, .Friendly = e.Friendly, .Traffic = e.Traffic};
}

void hearPassive(World& w, Contact& c, const Entity& e, double dist, double range) {
  double before = c.Quality;
  c.Quality = approach(before, passiveQuality(dist, range), kPassiveRate * kTick);
  if (before <= kTrackQuality && c.Quality > kTrackQuality) {
    w.emit(EventType::Track, {}, 0, 0, e.Kind, "SONAR TRACK — FORMING");
  }
  if (before <= kSolutionQuality && c.Quality > kSolutionQuality) {
    w.emit(EventType::Solution, {}, 0, 0, e.Kind, "SONAR SOLUTION");
    c.Pos = e.Pos;
  }
  if (c.Quality > kSolutionQuality) c.Vel = e.Vel;
  // A track the net created while the boat was off it has no position yet.
  if (c.LastFix == 0 || c.Pos == Vec2{}) c.Pos = e.Pos;
}

void hear(World& w, Contact& c, const Entity& e, double dist, double range) {
  if (w.pinging()) {
    c.Quality = std::max(c.Quality, kPingQuality);
    c.Pos = e.Pos;
    c.Vel = e.Vel;
  } else {
    hearPassive(w, c, e, dist, range);
  }
  c.LastFix = w.T;
}

// Out of range: true while some source still holds the contact.
bool fade(const World& w, Contact& c) {
  bool holding = c.LastFix != 0 && w.T - c.LastFix <= kFadeHoldS;
  c.Quality = holding ? approach(c.Quality, kFadeFloor, kFadeRate * kTick)
                      : std::max(0.0, c.Quality - kBleedRate * kTick);
  return c.Quality > kDropQuality || c.NetQ > kDropQuality || c.BlindQ > kDropQuality;
}

// Own sonar's view of one hull this tick.
void listen(World& w, const OwnFrame& own, const Entity& e) {
  double sq = distSq(own.pos, e.Pos);
  double range = OurDetectRangeFor(w, e);
  bool inRange = sq <= range * range;
  auto it = w.Contacts.find(e.ID);
  if (it == w.Contacts.end()) {
    if (!inRange) return;
    it = w.Contacts.emplace(e.ID, firstHeard(e)).first;
  }
  Contact& c = it->second;
  c.Pos = Shift(c.Pos, c.Vel.X * kTick, c.Vel.Y * kTick);
  c.Friendly = e.Friendly;
  c.Traffic = e.Traffic;
  if (inRange) {
    hear(w, c, e, std::sqrt(sq), range);
  } else if (!fade(w, c)) {
    dropContact(w, it);
    return;
  }
  refreshRangeBearing(own, c);
}

// How firmly each hostile corvette holds the own boat.
void counterDetect(World& w) {
  double reach = enemyDetectRange(w);
  if (w.WakeActive) reach = std::max(reach, w.WakeRange);
  for (const Entity* e : w.Entities) {
    if (!e->Alive || e->Kind != Kind::Corvette) continue;
    double& hold = w.Detect[e->ID];
    if (e->Friendly) {
      hold = 0;
      continue;
    }
    double sq = distSq(w.Player->Pos, e->Pos);
    double before = hold;
    // The reach never falls below the enemy's 320 m floor, so a corvette that
    // close always closes its hold.
    if (sq < reach * reach) {
      double share = std::sqrt(sq) / std::max(reach, 1.0);
      double rate = kHoldBaseRate + kHoldRangeRate * (kHoldReach - share);
      hold = approach(hold, 1, rate * kTick);
    } else {
      hold = approach(hold, 0, kHoldLoseRate * kTick);
    }
    if (before < kLockHold && hold >= kLockHold) {
      w.emit(EventType::Detected, {}, 0, 0, Kind::Corvette, "ACOUSTIC LOCK — EVADE");
    }
  }
}

// Contacts whose body is gone, dead, or of a kind sonar does not hold.
void dropOrphans(World& w) {
  for (auto it = w.Contacts.begin(); it != w.Contacts.end();) {
    const Entity* e = w.Ent(it->first);
    it = e && e->Alive && heldKind(e->Kind) ? std::next(it) : dropContact(w, it);
  }
}

}  // namespace

double OurDetectRangeFor(const World& w, const Entity& e) {
  const Entity& own = *w.Player;
  double range = kHearingPerNoise * e.Noise *
                 (1 - kFlowDeafness * std::abs(own.Speed) / kFlowRefSpeed) *
                 (1 - kBrownoutDeafness * w.Brownout);
  // A ping's own sound cuts through the layer.
  range *= w.pinging() ? kPingRangeFactor : thermoShadow(w, own.Depth, e.Depth);
  return std::max(range, kOwnRangeFloor);
}

double enemyDetectRange(const World& w) {
  double depth = w.Player->Depth;
  double range = littoralMask(w) * depthFactor(depth) *
                 (kEnemyBaseRange + kEnemyPerNoise * w.playerNoise()) * thermoShadow(w, 0, depth);
  if (w.pinging()) range *= kEnemyPingFactor;
  return std::max(range, kEnemyRangeFloor);
}

OwnFrame ownFrame(const World& w) {
  const Entity& own = *w.Player;
  return {own.Pos, std::cos(own.Heading), std::sin(own.Heading)};
}

void refreshRangeBearing(const OwnFrame& own, Contact& c) {
  Vec2 d = EastNorth(own.pos, c.Pos);
  c.Range = std::sqrt(d.X * d.X + d.Y * d.Y);
  // The offset turned into the boat's frame: ahead along X, to port along Y.
  c.Bearing = std::atan2(d.Y * own.cosHeading - d.X * own.sinHeading,
                         d.X * own.cosHeading + d.Y * own.sinHeading);
}

// Own contacts and the enemy's hold on the own boat.
void World::updateSonar() {
  const OwnFrame own = ownFrame(*this);
  for (const Entity* e : Entities) {
    if (e->Alive && IsHull(e->Kind)) listen(*this, own, *e);
  }
  counterDetect(*this);
  dropOrphans(*this);
}

void World::RequestPing() {
  if (T < PingCooldown) return;
  PingUntil = clockAfter(kPingWindowS);
  PingCooldown = clockAfter(kPingCooldownS);
  emit(EventType::Ping, Player->Pos, Player->Depth, 0, Kind::None, "ACTIVE PING — LIT UP");
}

std::span<const Contact* const> ContactList(const World& w, std::vector<const Contact*>& list) {
  list.clear();
  for (const auto& [id, c] : w.Contacts) {
    if (!Visible(w, &c)) continue;
    // Insertion after every contact at the same or a shorter range keeps
    // equal ranges in map order.
    auto at = std::ranges::upper_bound(list, c.Range, {}, &Contact::Range);
    list.insert(at, &c);
  }
  return list;
}

}  // namespace sim
