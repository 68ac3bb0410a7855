// Fire control: the magazine's weapon table, target designation, the fire
// solution the HUD shows and the launch orders.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "sim/world.h"

namespace sim {

// One magazine slot: what the systems panel prints, what the launch creates,
// how it leaves the boat and which launcher clock paces it.
struct MagazineSlot {
  std::string_view Label;            // systems panel line, "1 MK-9 HOMING TORP"
  std::string_view Caption;          // its sub-caption
  std::string_view Short;            // name in flight summaries
  sim::Kind Kind = sim::Kind::None;  // entity created at launch
  int StartLoad = 0;
  double World::*Clock = nullptr;  // earliest time this launcher fires again
  double ReloadS = 0;
  double LaunchSpeed = 0;  // m/s as it leaves the boat
  double FuelS = 0;        // seconds of flight
  double Len = 0;          // metres, for drawing and framing
};

inline constexpr int kSlotMK9 = 0;
inline constexpr int kSlotSC = 1;
inline constexpr int kSlotStorm = 2;
inline constexpr int kSlotKrait = 3;
inline constexpr int kSlotTacNuke = 4;
inline constexpr int kSlotSLBM = 5;
inline constexpr int kSlotInterceptor = 6;
inline constexpr int kNoSlot = -1;

// The seven slots in magazine order; the index is the slot.
std::span<const MagazineSlot, kWeaponSlots> WeaponTable();
// The slot whose launch creates this kind; kNoSlot for anything else.
int WeaponSlotOf(sim::Kind k);
// "MK-9", "SC", "STORM", "KRAIT", "TNUKE", "SLBM", "INTCP"; "WPN" for any other kind.
std::string_view ShortWeaponName(sim::Kind k);

// Whether the selected slot may fire now, and the line the HUD shows: "WEAPONS
// FREE" when ready, else the first reason it may not. Holds its own text, so a
// copy stays valid and asking costs no allocation.
struct FireCheck {
  bool Ready = false;
  std::string_view Text() const {
    return fixed.empty() ? std::string_view(formatted.data()) : fixed;
  }

  std::string_view fixed;  // a literal reason
  std::array<char, 48> formatted{};
};
FireCheck FireSolution(const World& w);
// The farthest a designated contact may lie for the slot to fire at it,
// metres; unlimited for the network and strategic slots and the interceptor.
double WeaponRange(int slot);
// The bearing either side of the bow within which the slot fires at a
// contact, radians; 0 when any bearing will do.
double WeaponArc(int slot);

// A contact the own boat may designate: not friendly, not neutral traffic,
// and held either as a live track or as a dead-reckoned blind one.
bool eligibleTarget(const World& w, const Contact& c);

// The shortest distance from p to the straight run from a to b, metres.
double MissDistance(Vec2 a, Vec2 b, Vec2 p);
// A neutral hull held within this of the run from the boat to the target
// lies in the weapon's path: wider than any warhead's reach, for the homing
// torpedo's curve and the hulls' drift while the weapon runs.
inline constexpr double kPathCorridorM = 300;
// For the torpedoes and the sea-skimmers, the held neutral contact nearest
// the run from the boat to the designated target, within the corridor;
// nullptr when there is none, no target, or the slot is another weapon.
const Contact* NeutralInPath(const World& w, int slot);

// The SLBM's objective, the Kompas site on northern Busuanga.
inline constexpr Vec2 kObjectivePoint{120.0138, 12.0569};
inline constexpr std::string_view kObjectiveName = "OBJECTIVE KOMPAS — N. BUSUANGA";
// A burst this close to the objective counts as a strike on it, and a blue
// base this close to an aim point forbids the shot.
inline constexpr double kObjectiveRadius = 900;

// The SLBM's aim point: the player's if set, else the tasked objective.
Vec2 icbmAimPoint(const World& w);

}  // namespace sim
