// The small enumerations every part of the simulation shares.
#pragma once

#include <array>
#include <string_view>

namespace sim {

// What an entity is. Saved as its number, so the numbers never change.
enum class Kind : int {
  None = 0,  // no entity: an event about the world at large
  Player = 1,
  Merchant = 2,
  Corvette = 3,
  Torpedo = 4,
  SCTorpedo = 5,
  Storm = 6,
  DepthCharge = 7,
  Debris = 8,
  Inbound = 9,
  Decoy = 10,
  Mast = 11,
  Overwatch = 12,
  OTH = 13,
  TacNuke = 14,
  ICBM = 15,
  Array = 16,
  Drone = 17,
  Interceptor = 18,
};

// The chart and log label, "?" for None.
std::string_view Label(Kind k);
// Ships: merchants and corvettes.
constexpr bool IsHull(Kind k) {
  return k == Kind::Merchant || k == Kind::Corvette;
}

// Traffic class of a merchant. Saved as its number.
enum class Traffic : int { None = 0, Cargo = 1, Fishing = 2, Cruise = 3, Blue = 4 };

// "CARGO", "FISHING", "CRUISE", "BLUE"; empty for None.
std::string_view Label(Traffic t);
// Cargo, fishing and cruise traffic belong to neither side.
constexpr bool Neutral(Traffic t) {
  return t == Traffic::Cargo || t == Traffic::Fishing || t == Traffic::Cruise;
}

// What happened in a step, for the shell to react to and the save to name.
enum class EventType : int {
  Alert,
  Array,
  BaseDead,
  BlueOut,
  ConvoyOut,
  DCWarn,
  Decoy,
  Defeat,
  Deflected,
  Detected,
  Docked,
  Dud,
  Explosion,
  Fire,
  Fleet,
  FriendlyFire,
  Grounded,
  HullHit,
  HunterOut,
  ICBMBurst,
  Inbound,
  Intercept,
  Mast,
  Misfire,
  Missile,
  Mooring,
  Nuke,
  Ping,
  Resupply,
  RFAcquire,
  RFBuild,
  Solution,
  Sortie,
  Sunk,
  Tasking,
  Torpedo,
  Track,
  Transit,
  Victory,
  Wave,
  WaveClear,
};

// Every event type, in the order of the enumeration.
inline constexpr int kEventTypeCount = static_cast<int>(EventType::WaveClear) + 1;

// The save's and the traces' name of each event type, in the order of the enumeration.
inline constexpr std::array<std::string_view, kEventTypeCount> kEventTypeNames{
    "alert",     "array",        "basedead", "blueout",  "convoyout", "dcwarn",    "decoy",
    "defeat",    "deflected",    "detected", "docked",   "dud",       "explosion", "fire",
    "fleet",     "friendlyfire", "grounded", "hullhit",  "hunterout", "icbmburst", "inbound",
    "intercept", "mast",         "misfire",  "missile",  "mooring",   "nuke",      "ping",
    "resupply",  "rfacquire",    "rfbuild",  "solution", "sortie",    "sunk",      "tasking",
    "torpedo",   "track",        "transit",  "victory",  "wave",      "waveclear"};

constexpr std::string_view name(EventType t) {
  return kEventTypeNames[static_cast<int>(t)];
}

enum class Phase : int { Running = 0, Victory = 1, Defeat = 2 };

}  // namespace sim
