#include "sim/network.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sim/sonar.h"
#include "sim/theaters.h"
#include "sim/world.h"

namespace sim {

namespace {

// Overwatch platforms fly a 3 km by 1.8 km ellipse, one lap in about two minutes.
constexpr double kOrbitEastM = 1500;
constexpr double kOrbitNorthM = 900;
constexpr double kOrbitRate = 0.05;  // rad/s
constexpr double kNodeLength = 8;

// A network track starts at a fair quality, firms up fast while reported and
// decays fast once the reports stop.
constexpr double kNetFirstQuality = 0.5;
constexpr double kNetBestQuality = 0.9;
constexpr double kNetGainRate = 2;  // per second
constexpr double kNetLossRate = 0.7;
// A remembered network track ages slowly: from 0.9 it lasts about 77 s.
constexpr double kBlindAgeRate = 0.011;  // per second

// How old a report may be for a weapon to steer by it.
constexpr double kNetReportMaxAgeS = 25;
constexpr double kOwnFixMaxAgeS = 15;

Vec2 orbitPoint(const Entity& node, double t) {
  double a = kOrbitRate * t + node.Wander;
  return Shift(node.LastKnown, kOrbitEastM * std::cos(a), kOrbitNorthM * std::sin(a));
}

bool isLiveNode(const Entity* e) {
  return e->Alive && e->Kind == Kind::Overwatch;
}

bool sees(const Entity& node, const Entity& ship) {
  return node.Coverage >= 0 && distSq(node.Pos, ship.Pos) <= node.Coverage * node.Coverage;
}

bool covered(const World& w, const Entity& ship) {
  return std::ranges::any_of(w.nodeBuf, [&](const Entity* n) { return sees(*n, ship); });
}

Contact& contactFor(World& w, const Entity& e) {
  auto [it, fresh] = w.Contacts.try_emplace(e.ID);
  if (fresh) it->second = {.ID = e.ID, .Kind = e.Kind, .NetQ = kNetFirstQuality};
  return it->second;
}

// One covered ship reported on the net this tick.
void report(World& w, const OwnFrame& own, const Entity& e) {
  Contact& c = contactFor(w, e);
  c.Friendly = e.Friendly;
  c.Traffic = e.Traffic;
  c.NetPos = e.Pos;
  c.NetVel = e.Vel;
  c.NetQ = approach(c.NetQ, kNetBestQuality, kNetGainRate * kTick);
  c.NetLast = w.T;
  if (!w.Networked) return;
  c.Pos = e.Pos;
  c.Vel = e.Vel;
  refreshRangeBearing(own, c);
}

void ageNetTrack(const World& w, Contact& c) {
  if (c.NetQ > 0 && c.NetLast < w.T) c.NetQ = approach(c.NetQ, 0, kNetLossRate * kTick);
  if (w.Networked && c.NetQ > kTrackQuality) {
    c.BlindQ = std::max(c.BlindQ, c.NetQ);
  } else if (c.BlindQ > 0) {
    c.BlindQ = std::max(0.0, c.BlindQ - kBlindAgeRate * kTick);
  }
}

void aimWeapon(const World& w, Entity& weapon, Vec2 point, Vec2 vel) {
  weapon.LastKnown = point;
  weapon.TargetVel = vel;
  weapon.LastFixAt = w.T;
}

}  // namespace

// Overwatch nodes on their orbits.
void World::updateOverwatch() {
  for (Entity* e : Entities) {
    if (!isLiveNode(e)) continue;
    e->Pos = orbitPoint(*e, T);
    e->Depth = 0;
    e->Vel = {};
  }
}

// The datalink picture and its dead-reckoned tracks.
void World::updateNetwork() {
  Networked = radioUp();
  nodeBuf.clear();
  std::ranges::copy_if(Entities, std::back_inserter(nodeBuf), isLiveNode);
  if (!nodeBuf.empty()) {
    const OwnFrame own = ownFrame(*this);
    for (const Entity* e : Entities) {
      if (e->Alive && IsHull(e->Kind) && covered(*this, *e)) report(*this, own, *e);
    }
  }
  for (auto& [id, c] : Contacts) ageNetTrack(*this, c);
  Deliver();
}

// Places the overwatch nodes of the first leg.
void World::spawnOverwatch() {
  retargetOverwatch(CampaignLegs().front());
}

void World::retargetOverwatch(const Leg& leg) {
  if (leg.CovA <= 0) return;
  for (Entity* e : Entities) {
    if (isLiveNode(e)) e->Alive = false;
  }
  spawnNode({leg.WatchALon, leg.WatchALat}, leg.CovA, leg.PhaseA);
  spawnNode({leg.WatchBLon, leg.WatchBLat}, leg.CovB, leg.PhaseB);
}

Entity& World::spawnNode(Vec2 centre, double coverage, double phase) {
  Entity node;
  node.Kind = Kind::Overwatch;
  node.LastKnown = centre;
  node.Coverage = coverage;
  node.Wander = phase;
  node.Len = kNodeLength;
  node.Pos = orbitPoint(node, T);
  return Add(node);
}

double EffQuality(const World& w, const Contact* c) {
  if (!c) return 0;
  return w.Networked && c->NetQ > c->Quality ? c->NetQ : c->Quality;
}

bool Visible(const World& w, const Contact* c) {
  return EffQuality(w, c) > kTrackQuality;
}

bool NetSourced(const World& w, const Contact* c) {
  return c && w.Networked && c->NetQ > c->Quality && c->NetQ > kTrackQuality;
}

bool Blind(const World& w, const Contact* c) {
  return c && !Visible(w, c) && c->BlindQ > kTrackQuality;
}

double BlindQuality(const World& w, const Contact* c) {
  return c && !Visible(w, c) ? c->BlindQ : 0;
}

std::optional<Vec2> datalinkFix(const World& w, Entity& weapon, const Contact& c) {
  double reportAge = w.T - c.NetLast;
  if (c.NetQ > kTrackQuality && reportAge < kNetReportMaxAgeS) {
    // Lead the report along its velocity by its age.
    Vec2 point = Shift(c.NetPos, c.NetVel.X * reportAge, c.NetVel.Y * reportAge);
    aimWeapon(w, weapon, point, c.NetVel);
    return point;
  }
  if (c.Quality > kTrackQuality && w.T - c.LastFix < kOwnFixMaxAgeS) {
    aimWeapon(w, weapon, c.Pos, c.Vel);
    return c.Pos;
  }
  return std::nullopt;
}

}  // namespace sim
