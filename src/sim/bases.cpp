/*
 * Answers queries about the fixed base table and keeps the per-world base flags, where a base's
 * index in BaseTable is its slot in World::BaseDead and World::baseHeld. Read-only queries go
 * through destroyed, so a BaseDead list shorter than the table reads as all standing, while
 * BaseAliveIdx lengthens it first. updateBases and Mooring share baseHeld: updateBases sets a
 * base's flag when it restocks a boat lying still inside kMooringRadius and clears it once the
 * boat leaves, and Mooring reports Moored while the flag is set.
 */
#include "sim/bases.h"

#include <cmath>
#include <string>

#include "sim/fire.h"
#include "sim/seafloor.h"
#include "sim/theaters.h"
#include "sim/world.h"

namespace sim {

namespace {

// BaseAt finds a base at least this far out, whatever radius it is given.
constexpr double kMinBaseRadius = 800;
// inHomeWaters counts a living friendly base only when the point is strictly closer than this.
constexpr double kHomeWatersRadius = 1400;
// Mooring asks the boat to lie this far off the bottom (m).
constexpr double kMooringKeel = 2;

// A flag the list does not reach yet reads as standing, as ensureBaseDead
// would make it; so read-only queries need not lengthen the list.
bool destroyed(const World& w, int idx) {
  return idx < static_cast<int>(w.BaseDead.size()) && w.BaseDead[idx];
}

}  // namespace

std::span<const Base> BaseTable() {
  static constexpr Base kBases[] = {
      {"TENDER FRONT", {119.3, 12.2}, true, 1},    {"SUBIC BAY", {120.23, 14.79}, true, 0},
      {"APRA HARBOR", {144.65, 13.44}, true, 0},   {"YOKOSUKA", {139.67, 35.29}, true, 0},
      {"PEARL HARBOR", {-157.95, 21.35}, true, 0}, {"TENDER WESTPAC", {145.0, 12.0}, true, 1},
      {"TENDER NORTH", {119.22, 13.0}, true, 1},   {"CORON", {120.014, 12.057}, false, 0},
      {"SCS PICKET", {119.6, 12.55}, false, 1},    {"PALAWAN STAGING", {119.18, 12.2}, false, 1},
      {"TENDER LAGONA", {119.3, 12.25}, true, 1},  {"MARIANAS STAGING", {144.92, 12.0}, false, 1},
      {"TENDER OAHU", {-157.95, 20.93}, true, 1},  {"OAHU STAGING", {-157.95, 20.85}, false, 1},
  };
  return kBases;
}

int baseIndex(std::string_view name) {
  const auto bases = BaseTable();
  for (std::size_t i = 0; i < bases.size(); ++i) {
    if (bases[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

void ensureBaseDead(World& w) {
  // New entries read as standing, and flags already held keep their values.
  w.BaseDead.resize(BaseTable().size(), false);
}

void ensureBaseHeld(World& w) {
  // Any length mismatch discards every flag, so a visit in progress is forgotten and the next
  // visit resupplies afresh.
  if (w.baseHeld.size() != BaseTable().size()) w.baseHeld.assign(BaseTable().size(), false);
}

bool BaseAliveIdx(World& w, int idx) {
  // An index outside the table reads as not alive, before any flag is read.
  if (idx < 0 || idx >= static_cast<int>(BaseTable().size())) return false;
  ensureBaseDead(w);
  return !w.BaseDead[idx];
}

int BaseAt(const World& w, double lon, double lat, double radius) {
  // best starts at the raised radius, so only a base strictly closer counts; radius 300 searches
  // within 800. Because of the strict <, the earlier of two equally near bases wins.
  double best = std::max(radius, kMinBaseRadius);
  int found = -1;
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (destroyed(w, i)) continue;
    const double d = Dist({lon, lat}, bases[i].Pos);
    if (d < best) best = d, found = i;
  }
  return found;
}

std::optional<Vec2> inHomeWaters(const World& w, double lon, double lat) {
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    // Returns the first match in table order, not the nearest.
    if (bases[i].Friendly && !destroyed(w, i) &&
        Dist({lon, lat}, bases[i].Pos) < kHomeWatersRadius) {
      return bases[i].Pos;
    }
  }
  return std::nullopt;
}

int livingTender(const World& w, double lon, double lat) {
  const auto bases = BaseTable();
  int found = -1;
  double best = 0;
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    // Only friendly bases marked Afloat == 1 count as tenders.
    if (!bases[i].Friendly || bases[i].Afloat != 1 || destroyed(w, i)) continue;
    const double d = Dist({lon, lat}, bases[i].Pos);
    // The found < 0 test takes the first candidate whatever its distance, so best needs no large
    // start value.
    if (found < 0 || d < best) best = d, found = i;
  }
  return found;
}

bool lyingStill(const World& w) {
  const Entity& own = *w.Player;
  // Depth must not exceed the floor less kMooringKeel; over a 50 m floor the boat may lie at most
  // 48 m deep.
  return std::abs(own.Speed) <= kMooringSpeed && own.Depth <= floorAt(w, own.Pos) - kMooringKeel;
}

bool fullLoad(const World& w) {
  // The whole loadout is compared with StartLoads, so any one slot short fails.
  return w.Ammo == StartLoads();
}

void restock(World& w) {
  w.Ammo = StartLoads();
  if (w.Player) w.Player->HP = kHullPoints;
  // std::max keeps a locker that is already above kMaxDecoys rather than cutting it down.
  w.Decoys = std::max(w.Decoys, kMaxDecoys);
}

bool soundHull(const World& w) {
  return w.Player && w.Player->HP >= kHullPoints;
}

MooringState Mooring(const World& w) {
  if (!w.Player) return MooringState::MoorNone;
  const Entity& own = *w.Player;
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly || destroyed(w, i)) continue;
    if (Dist(own.Pos, bases[i].Pos) > kMooringRadius) continue;
    // The held flag counts only when the list matches the table, and it reports Moored even when
    // the boat is moving or deep. Otherwise off-bottom is checked before speed, for the first
    // matching base in table order.
    if (w.baseHeld.size() == bases.size() && w.baseHeld[i]) return MooringState::Moored;
    if (own.Depth > floorAt(w, own.Pos) - kMooringKeel) return MooringState::MoorOffBottom;
    if (std::abs(own.Speed) > kMooringSpeed) return MooringState::MoorAllStop;
    return MooringState::Moored;
  }
  return MooringState::MoorNone;
}

RtbFix RtbInfo(const World& w) {
  // With no player, only the forward tender's name is filled in.
  if (!w.Player) return {"TENDER FRONT"};
  const Entity& own = *w.Player;
  int target = livingTender(w, own.Pos.X, own.Pos.Y);
  // On a transit leg after the first (quota 0), the leg's home replaces the nearest tender when
  // its name resolves.
  if (const Leg leg = w.ActiveLeg(); w.CampaignOn && w.LegIndex > 0 && leg.Quota == 0) {
    if (const int home = baseIndex(leg.Home); home >= 0) target = home;
  }
  if (target < 0) return {};
  const Base& b = BaseTable()[target];
  const double d = Dist(own.Pos, b.Pos);
  return {b.Name, d <= kMooringRadius, d, compassDeg(Aim(own.Pos, b.Pos))};
}

// Resupply, once per visit, for a boat lying still at a friendly base; the
// visit ends when the boat leaves the mooring radius.
void World::updateBases() {
  if (!Player || !CampaignOn) return;
  ensureBaseHeld(*this);
  const auto bases = BaseTable();
  for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
    if (!bases[i].Friendly) continue;
    // Leaving the radius clears the flag even at a destroyed base, so the next visit can resupply
    // again.
    if (Dist(Player->Pos, bases[i].Pos) > kMooringRadius) {
      baseHeld[i] = false;
      continue;
    }
    // A held flag limits resupply to once per visit, and a destroyed base never restocks.
    if (baseHeld[i] || destroyed(*this, i) || !lyingStill(*this)) continue;
    restock(*this);
    baseHeld[i] = true;
    emit(EventType::Resupply, bases[i].Pos, 0, 0, Kind::None,
         "RESUPPLY — " + std::string(bases[i].Name));
  }
}

}  // namespace sim
