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
  cam.EtaS = cam.Closure > 0 ? cam.RangeM / cam.Closure : -1;
  cam.BearErr = normAngle(std::atan2(d.Y, d.X) - cam.Heading);
}

// Distance to what the weapon's guidance holds now, if anything.
std::optional<double> guidedDistance(const World& w, std::span<Entity* const> hulls,
                                     const Entity& e) {
  SeekerHold hold;
  if (e.Kind == Kind::Torpedo) {
    hold = seekerLock(hulls, e, SeekerAperture(e.Kind));
  } else if (e.Kind == Kind::Storm || e.Kind == Kind::OTH ||
             (e.Kind == Kind::TacNuke && !e.Ground)) {
    hold = airLock(w, e, SeekerAperture(e.Kind));
  } else if (e.Kind == Kind::Interceptor) {
    const Entity* t = w.Ent(e.TargetID);
    if (t && t->Alive) return Dist(e.Pos, t->Pos);
  }
  if (hold) return hold.Dist;
  return std::nullopt;
}

// Seconds the weapon has left to go: its fuel, or less when its guidance or
// its last fix puts the target closer.
double timeToGo(const World& w, std::span<Entity* const> hulls, const Entity& e) {
  double t = std::max(e.Fuel, 0.0);
  double speed = std::max(e.Speed, 1.0);
  if (auto d = guidedDistance(w, hulls, e)) return std::min(t, *d / speed);
  if (e.LastFixAt != 0) return std::min(t, Dist(e.Pos, deadReckoned(w, e)) / speed);
  return t;
}

OwnWeaponFlight& flightGroup(FlightScratch& s, std::string_view name) {
  auto it = s.GroupIndex.find(name);
  if (it == s.GroupIndex.end()) it = s.GroupIndex.emplace(std::string(name), -1).first;
  if (it->second < 0) {
    it->second = static_cast<int>(s.Groups.size());
    s.Groups.push_back({name, 0, 0});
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
    group.EtaS = std::max(group.EtaS, timeToGo(w, s.Hulls, *e));
  }
  return s.Groups;
}

}  // namespace sim
