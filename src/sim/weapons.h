// Weapon flight, seekers, hits and scoring: the steps the tick's weapon pass
// runs for the own torpedoes and missiles, shared with the strikes and the
// weapon camera.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/world.h"

namespace sim {

// What a seeker holds: the hull, its true position and the distance to it.
struct SeekerHold {
  Entity* Hull = nullptr;
  Vec2 Pos;
  double Dist = 0;
  explicit operator bool() const { return Hull != nullptr; }
};

// How a weapon flies: the speed it runs up to and how hard, m/s and m/s², and
// how long it steers on its last fix before it runs straight, seconds (0 for
// one that never steers on a fix).
struct FlightProfile {
  double Cruise = 0;
  double Accel = 0;
  double DeadReckonS = 0;
};

// Torpedoes run up at 7 m/s per second: the MK-9 to 17 m/s, dead-reckoning 90 s
// after its last contact fix, the SC to 30 m/s.
inline constexpr FlightProfile kMK9Flight{17, 7, 90};
inline constexpr FlightProfile kSCFlight{30, 7, 0};
inline constexpr FlightProfile kStormFlight{80, 40, 45};
inline constexpr FlightProfile kKraitFlight{140, 40, 120};
inline constexpr FlightProfile kTacFlight{260, 90, 180};
// The ballistic missile and the interceptor fly to a point or a missile, never a fix.
inline constexpr FlightProfile kBallisticFlight{340, 120, 0};
inline constexpr FlightProfile kInterceptorFlight{1100, 500, 0};

// The profile of an own weapon kind; zeros for anything else.
FlightProfile WeaponFlight(Kind k);

// A warhead as the hit test judges it.
struct Warhead {
  double Radius = 0;  // metres, horizontal
  double Damage = 0;
  bool SurfaceOnly = false;  // ignores hulls deeper than 25 m
};

// Refills the list with the alive merchants, corvettes and drones: the
// candidates seekerLock and checkWeaponHits choose from.
void gatherHulls(const World& w, std::vector<Entity*>& hulls);
// The nearest hostile ship among the hulls strictly inside the radius,
// whatever the weapon was aimed at.
SeekerHold seekerLock(std::span<Entity* const> hulls, const Entity& weapon, double radius);
// The weapon's own target when it is alive, hostile and within the radius.
SeekerHold airLock(const World& w, const Entity& weapon, double radius);

// Turns toward the desired heading, runs up to the cruise speed and moves one
// tick at the surface. Rates are per second.
void flyCruise(Entity& e, double desired, double turnRate, double cruise, double accel);
// The believed target point: the last fix led along the believed velocity.
Vec2 deadReckoned(const World& w, const Entity& weapon);
// Turns the heading toward a point by at most the step.
void steerToward(Entity& e, Vec2 point, double maxStep);
// Moves one tick along the velocity.
void advance(Entity& e);
// Alive false and no hull points left.
void destroy(Entity& e);
// Kills a weapon and says why.
void expire(World& w, Entity& weapon, EventType type, std::string msg);

// The weapon strikes the nearest hull in its radius, hostile first; the
// weapon dies on a hit. Reads hullBuf as gatherHulls left it.
void checkWeaponHits(World& w, Entity& weapon, const Warhead& head);
// A weapon out of fuel dies with the message; one still running strikes
// whatever its warhead reaches.
void spendOrStrike(World& w, Entity& weapon, std::string_view spentMsg, const Warhead& head);
// Damage to a ship, with sinking, score, kills, the quota and the messages;
// a civilian's loss names the kind of weapon that struck, when it is known.
void hitsTarget(World& w, Entity& target, double damage, Kind by = Kind::None);

// Per-tick flight of the own weapons.
void updateTorpedo(World& w, Entity& e);
void updateSCTorpedo(World& w, Entity& e);
void updateMissile(World& w, Entity& e);
void updateDepthCharge(World& w, Entity& e);
void updateOTH(World& w, Entity& e);
void updateTacNuke(World& w, Entity& e);
void updateICBM(World& w, Entity& e);

// Burst effects of the strategic weapons.
void nukeDetonate(World& w, Vec2 at);
void landStrike(World& w, Vec2 at);
void damageBases(World& w, Vec2 at, double radius);
void blastHulls(World& w, bool ownSide, Vec2 at, double radius, Kind by);
void enemyHull(World& w, Vec2 at, double radius);

}  // namespace sim
