// The fixed table of friendly and enemy bases of the theatre, and the
// per-world flags that mark a base destroyed or a visit resupplied.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "sim/geo.h"

namespace sim {

struct World;

struct Base {
  std::string_view Name;
  Vec2 Pos;
  bool Friendly = false;
  int Afloat = 0;  // 1: a ship or floating station, 0: a harbour ashore
};

// In table order; the index is the base's identity in the per-world flags.
std::span<const Base> BaseTable();
// Index of the first base with exactly this name, or -1.
int baseIndex(std::string_view name);

// Brings BaseDead to the table's length, keeping the flags it already holds
// (a snapshot from an older table has fewer).
void ensureBaseDead(World& w);
// Replaces baseHeld by all-false flags when its length is not the table's.
void ensureBaseHeld(World& w);
// The index is in the table and that base is not destroyed.
bool BaseAliveIdx(World& w, int idx);
// Index of the nearest living base strictly within max(radius, 800) m, or -1.
int BaseAt(const World& w, double lon, double lat, double radius);
// The first living friendly base in table order closer than 1400 m.
std::optional<Vec2> inHomeWaters(const World& w, double lon, double lat);

// A boat within this of a friendly base is at it: moored, resupplied, home.
inline constexpr double kMooringRadius = 1200;
// Mooring asks the boat to lie this still, m/s.
inline constexpr double kMooringSpeed = 0.6;

// The own boat's state toward the friendly bases, as the HUD shows it.
enum class MooringState {
  MoorNone,       // no living friendly base within the mooring radius
  MoorOffBottom,  // at a base, but the keel is within 2 m of the bottom
  MoorAllStop,    // at a base, but moving faster than 0.6 m/s
  Moored,         // moored, or already resupplied on this visit
};

// Where the boat goes home to, for the HUD's way-home line.
struct RtbFix {
  std::string_view Name;  // empty when there is no living tender
  bool Near = false;      // within the mooring radius
  double Dist = 0;        // metres
  double Bearing = 0;     // compass degrees, 0 = north, clockwise
};

// Index of the living tender (a friendly base afloat) nearest the point, the
// first of equals in table order; -1 when every tender is gone.
int livingTender(const World& w, double lon, double lat);
MooringState Mooring(const World& w);
// The tender to return to (on a transit leg, the leg's home tender) and its
// distance and bearing from the boat.
RtbFix RtbInfo(const World& w);
// Lying still enough, and off the bottom, to moor or take on stores.
bool lyingStill(const World& w);
// Whether every magazine slot holds its full load.
bool fullLoad(const World& w);
// The own boat's hull is at its full strength.
bool soundHull(const World& w);
// Full load in every slot, a sound hull and the decoy locker topped up.
void restock(World& w);

}  // namespace sim
