// What the own weapons in flight report to the weapon camera and the HUD.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/geo.h"
#include "sim/kinds.h"

namespace sim {

struct World;
struct Entity;

// Own weapons in flight of one type.
struct OwnWeaponFlight {
  std::string_view Name;  // short weapon name
  int N = 0;              // count in flight
  double EtaS = 0;        // longest time to go among those not searching, seconds
  bool Searching = true;  // every one of them searches
};

// The seeker a weapon carries. Compares like an int.
struct SeekerKind {
  int v = 0;
  constexpr SeekerKind() = default;
  constexpr SeekerKind(int value) : v(value) {}  // NOLINT: used as a plain integer
  constexpr operator int() const { return v; }

  // "IMAGING IR", "ACTIVE ACOUSTIC", else "NO SEEKER".
  std::string_view String() const;

  static const SeekerKind ImagingIR, ActiveAcoustic, None;
};
inline constexpr SeekerKind SeekerKind::ImagingIR{0}, SeekerKind::ActiveAcoustic{1},
    SeekerKind::None{2};

// The seeker of a weapon kind and the radius it sees out to, metres.
SeekerKind WeaponSeeker(sim::Kind k);
double SeekerAperture(sim::Kind k);

// One weapon's telemetry for the weapon camera.
struct WeaponCam {
  int ID = 0;
  sim::Kind Kind = sim::Kind::None;
  int Slot = 0;
  std::string_view Name;
  SeekerKind Seeker;
  Vec2 Pos, Vel;
  double Heading = 0, Speed = 0, Depth = 0, Age = 0, Fuel = 0;
  bool HasTarget = false;  // a target position is known, true or estimated
  int TargetID = 0;
  Vec2 TargetPos, TargetVel;
  double TargetLen = 0;  // 0 when the position is an estimate
  double RangeM = 0;
  double Closure = 0;  // m/s, positive when closing
  double EtaS = 0;     // TimeToGo; -1 while the weapon searches
  double SeekerR = 0;
  bool Locked = false;  // the seeker holds a target this instant
  bool Lost = false;    // neither lock nor target
  double BearErr = 0;   // target bearing relative to the heading, (-pi, pi]
};

// The lists the weapon-camera queries fill, kept by their caller so that the
// queries read a const world and allocate nothing once the lists have grown.
struct FlightScratch {
  std::vector<const Entity*> Own;  // OwnFlight
  std::vector<Entity*> Hulls;      // the seekers' candidates
  std::vector<OwnWeaponFlight> Groups;
  std::map<std::string, int, std::less<>> GroupIndex;  // short name -> index in Groups, or -1
};

// Alive own weapons (not the enemy's strikes) in ascending ID. The view lives
// in the scratch until its next use.
std::span<const Entity* const> OwnFlight(const World& w, FlightScratch& s);
// Telemetry of an alive own weapon; nothing for anything else.
std::optional<WeaponCam> WeaponCamera(const World& w, const Entity& e, FlightScratch& s);
// Seconds an own weapon has left to go: the straight path to what it steers
// for, flown at the speeds it will fly it (running up to its cruise speed) and
// led for the goal's motion, or its fuel when that runs out first. Nothing
// while it searches: no fix left to follow, or it has reached where its target
// was believed to be and its seeker holds nothing. The SC runs out its fuel.
// hulls are the seekers' candidates as gatherHulls leaves them.
std::optional<double> TimeToGo(const World& w, std::span<Entity* const> hulls, const Entity& e);
// Own weapons in flight grouped by short name, in the order of each group's
// first member. The view lives in the scratch until its next use.
std::span<const OwnWeaponFlight> OwnWeaponsFlight(const World& w, FlightScratch& s);

}  // namespace sim
