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
// Whether the table's base of that name is destroyed; false for unknown names.
bool baseIsDead(World& w, const Base& b);
// Index of the nearest living base strictly within max(radius, 800) m, or -1.
int BaseAt(const World& w, double lon, double lat, double radius);
// The first living friendly base in table order closer than 1400 m.
std::optional<Vec2> inHomeWaters(const World& w, double lon, double lat);

}  // namespace sim
