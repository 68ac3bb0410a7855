// Weapon-camera telemetry: the own weapons in flight, one weapon's seeker,
// lock and target geometry, and the flight summary by weapon type. Reads the
// world; fills only the caller's scratch lists.
#include "sim/wcamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/fire.h"
#include "sim/weapons.h"
#include "sim/world.h"

namespace sim {

namespace {

// Range below which a weapon sits on its target and the geometry is undefined.
constexpr double kOnTargetM = 1e-6;
// The slowest speed a time to go is reckoned at, m/s: a weapon at rest on a
// profile it cannot run up on still gets a finite figure.
constexpr double kCrawlMPS = 1;
// Passes of the lead point; each shrinks the error by the ratio of the goal's
// speed to the weapon's.
constexpr int kLeadPasses = 12;

bool isOwnWeapon(const Entity& e) {
  return e.Alive && !e.Strike && WeaponSlotOf(e.Kind) != kNoSlot;
}

// The missiles that fly a contact picture whether or not they have lost it.
bool picturesTarget(Kind k) {
  return k == Kind::Storm || k == Kind::OTH || k == Kind::TacNuke;
}

// The target position the weapon believes in: the true one while the target
// lives, else the dead-reckoned point of its last fix.
void believedTarget(const World& w, const Entity& e, WeaponCam& cam) {
  const Entity* t = w.Ent(e.TargetID);
  if (t && t->Alive) {
    cam.HasTarget = true;
    cam.TargetPos = t->Pos;
    cam.TargetVel = t->Vel;
    cam.TargetLen = t->Len;
  } else if (e.LastFixAt != 0) {
    cam.HasTarget = true;
    cam.TargetPos = deadReckoned(w, e);
    cam.TargetVel = e.TargetVel;
  }
}

// Lock as the weapon's seeker sees it this instant; the MK-9 takes whatever
// hull its seeker holds as its target.
void seekerView(const World& w, std::span<Entity* const> hulls, const Entity& e, WeaponCam& cam) {
  if (cam.SeekerR <= 0) return;
  if (picturesTarget(e.Kind)) {
    cam.Locked = static_cast<bool>(airLock(w, e, cam.SeekerR));
    return;
  }
  SeekerHold hold = seekerLock(hulls, e, cam.SeekerR);
  if (!hold) return;
  cam.Locked = true;
  cam.HasTarget = true;
  cam.TargetPos = hold.Pos;
  cam.TargetVel = hold.Hull->Vel;
  cam.TargetLen = hold.Hull->Len;
}

void targetGeometry(WeaponCam& cam) {
  Vec2 d = EastNorth(cam.Pos, cam.TargetPos);
  cam.RangeM = std::sqrt(d.X * d.X + d.Y * d.Y);
  if (cam.RangeM <= kOnTargetM) return;
  Vec2 rel = cam.TargetVel.Sub(cam.Vel);
  cam.Closure = -(rel.X * d.X + rel.Y * d.Y) / cam.RangeM;
  cam.BearErr = normAngle(std::atan2(d.Y, d.X) - cam.Heading);
}

// The hull the weapon's own guidance holds this instant, if any.
SeekerHold guidanceHold(const World& w, std::span<Entity* const> hulls, const Entity& e) {
  if (e.Kind == Kind::Torpedo) return seekerLock(hulls, e, SeekerAperture(e.Kind));
  if (picturesTarget(e.Kind) && !e.Ground) return airLock(w, e, SeekerAperture(e.Kind));
  return {};
}

// A point a weapon steers for, and its motion in m/s east and north.
struct Goal {
  Vec2 Pos, Vel;
};

// What the weapon steers for now: the fixed point it was sent at, the missile
// it chases, what its seeker holds, or its last fix while that is fresh
// enough to follow. Nothing while it searches: no fix left to follow, or it
// has reached where its target was believed to be and its seeker sees nothing.
std::optional<Goal> steeringGoal(const World& w, std::span<Entity* const> hulls, const Entity& e) {
  if (e.Kind == Kind::ICBM || e.Ground) return Goal{e.LastKnown, {}};
  if (e.Kind == Kind::Interceptor) {
    const Entity* t = w.Ent(e.TargetID);
    if (t && t->Alive) return Goal{t->Pos, t->Vel};
    return std::nullopt;
  }
  if (SeekerHold hold = guidanceHold(w, hulls, e)) return Goal{hold.Pos, hold.Hull->Vel};
  if (e.LastFixAt == 0 || w.T - e.LastFixAt >= WeaponFlight(e.Kind).DeadReckonS)
    return std::nullopt;
  Vec2 fix = deadReckoned(w, e);
  if (Dist(e.Pos, fix) <= SeekerAperture(e.Kind)) return std::nullopt;
  return Goal{fix, e.TargetVel};
}

// Seconds to fly d metres from speed v: running up to the cruise speed at the
// profile's acceleration, then cruising.
double pathSeconds(double d, double v, const FlightProfile& p) {
  v = std::max(v, 0.0);
  if (p.Accel <= 0 || v >= p.Cruise) return d / std::max(v, kCrawlMPS);
  double runUpS = (p.Cruise - v) / p.Accel;
  double runUpM = (v + p.Cruise) / 2 * runUpS;
  if (d >= runUpM) return runUpS + (d - runUpM) / p.Cruise;
  return (std::sqrt(v * v + 2 * p.Accel * d) - v) / p.Accel;
}

// Seconds to meet a goal that sails on: each pass flies to where the goal
// will be when the last pass arrived. A weapon faster than its goal settles
// within a few passes.
double meetSeconds(const Entity& e, const Goal& g) {
  const FlightProfile p = WeaponFlight(e.Kind);
  double t = pathSeconds(Dist(e.Pos, g.Pos), e.Speed, p);
  for (int pass = 1; pass < kLeadPasses; ++pass)
    t = pathSeconds(Dist(e.Pos, Shift(g.Pos, g.Vel.X * t, g.Vel.Y * t)), e.Speed, p);
  return t;
}

OwnWeaponFlight& flightGroup(FlightScratch& s, std::string_view name) {
  auto it = s.GroupIndex.find(name);
  if (it == s.GroupIndex.end()) it = s.GroupIndex.emplace(std::string(name), -1).first;
  if (it->second < 0) {
    it->second = static_cast<int>(s.Groups.size());
    s.Groups.push_back({name, 0, 0, true});
  }
  return s.Groups[it->second];
}

}  // namespace

std::string_view SeekerKind::String() const {
  if (v == ImagingIR) return "IMAGING IR";
  if (v == ActiveAcoustic) return "ACTIVE ACOUSTIC";
  return "NO SEEKER";
}

SeekerKind WeaponSeeker(sim::Kind k) {
  if (k == Kind::Torpedo) return SeekerKind::ActiveAcoustic;
  return picturesTarget(k) ? SeekerKind::ImagingIR : SeekerKind::None;
}

double SeekerAperture(sim::Kind k) {
  switch (k) {
    case Kind::Torpedo:
      return 450;
    case Kind::Storm:
      return 350;
    case Kind::OTH:
      return 550;
    case Kind::TacNuke:
      return 1600;
    default:
      return 0;
  }
}

std::optional<double> TimeToGo(const World& w, std::span<Entity* const> hulls, const Entity& e) {
  const double fuel = std::max(e.Fuel, 0.0);
  if (fuel <= 0 || e.Kind == Kind::SCTorpedo) return fuel;
  std::optional<Goal> goal = steeringGoal(w, hulls, e);
  if (!goal) return std::nullopt;
  return std::min(fuel, meetSeconds(e, *goal));
}

std::span<const Entity* const> OwnFlight(const World& w, FlightScratch& s) {
  s.Own.clear();
  for (const Entity* e : w.Entities) {
    if (isOwnWeapon(*e)) s.Own.push_back(e);
  }
  std::ranges::sort(s.Own, {}, &Entity::ID);
  return s.Own;
}

std::optional<WeaponCam> WeaponCamera(const World& w, const Entity& e, FlightScratch& s) {
  if (!isOwnWeapon(e)) return std::nullopt;
  WeaponCam cam{.ID = e.ID,
                .Kind = e.Kind,
                .Slot = WeaponSlotOf(e.Kind),
                .Name = ShortWeaponName(e.Kind),
                .Seeker = WeaponSeeker(e.Kind),
                .Pos = e.Pos,
                .Vel = e.Vel,
                .Heading = e.Heading,
                .Speed = e.Speed,
                .Depth = e.Depth,
                .Age = e.Age,
                .Fuel = e.Fuel,
                .TargetID = e.TargetID,
                .SeekerR = SeekerAperture(e.Kind),
                .Lost = e.Kind != Kind::SCTorpedo && e.LostTarget};
  if (picturesTarget(e.Kind) || !e.LostTarget) believedTarget(w, e, cam);
  if (e.Ground) {
    cam.Seeker = SeekerKind::None;
    cam.SeekerR = 0;
  }
  gatherHulls(w, s.Hulls);
  seekerView(w, s.Hulls, e, cam);
  if (cam.HasTarget) targetGeometry(cam);
  cam.EtaS = TimeToGo(w, s.Hulls, e).value_or(-1);
  if (e.Kind != Kind::SCTorpedo && !cam.Locked && !cam.HasTarget) cam.Lost = true;
  return cam;
}

std::span<const OwnWeaponFlight> OwnWeaponsFlight(const World& w, FlightScratch& s) {
  gatherHulls(w, s.Hulls);
  for (auto& [name, index] : s.GroupIndex) index = -1;
  s.Groups.clear();
  for (const Entity* e : OwnFlight(w, s)) {
    OwnWeaponFlight& group = flightGroup(s, ShortWeaponName(e->Kind));
    ++group.N;
    if (std::optional<double> t = TimeToGo(w, s.Hulls, *e)) {
      group.EtaS = group.Searching ? *t : std::max(group.EtaS, *t);
      group.Searching = false;
    }
  }
  return s.Groups;
}

}  // namespace sim
