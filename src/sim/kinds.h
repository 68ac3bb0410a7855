// The small enumerations every part of the simulation shares.
#pragma once

#include <array>
#include <string_view>

namespace sim {

// What an entity is. Compares and switches like an int.
struct Kind {
  int v = 0;
  constexpr Kind() = default;
  constexpr Kind(int value) : v(value) {}  // NOLINT: used as a plain integer
  constexpr operator int() const { return v; }

  // The chart and log label, "?" outside 1..18.
  std::string_view String() const;
  // Ships: merchants and corvettes.
  constexpr bool IsHull() const { return v == 2 || v == 3; }

  static const Kind Player, Merchant, Corvette, Torpedo, SCTorpedo, Storm, DepthCharge, Debris,
      Inbound, Decoy, Mast, Overwatch, OTH, TacNuke, ICBM, Array, Drone, Interceptor;
};
inline constexpr Kind Kind::Player{1}, Kind::Merchant{2}, Kind::Corvette{3}, Kind::Torpedo{4},
    Kind::SCTorpedo{5}, Kind::Storm{6}, Kind::DepthCharge{7}, Kind::Debris{8}, Kind::Inbound{9},
    Kind::Decoy{10}, Kind::Mast{11}, Kind::Overwatch{12}, Kind::OTH{13}, Kind::TacNuke{14},
    Kind::ICBM{15}, Kind::Array{16}, Kind::Drone{17}, Kind::Interceptor{18};

// Traffic class of a merchant.
struct Traffic {
  int v = 0;
  constexpr Traffic() = default;
  constexpr Traffic(int value) : v(value) {}  // NOLINT: used as a plain integer
  constexpr operator int() const { return v; }

  // "CARGO", "FISH", "CRUISE", "BLUE"; empty otherwise.
  std::string_view Label() const;
  // Cargo, fishing and cruise traffic belong to neither side.
  constexpr bool Neutral() const { return v >= 1 && v <= 3; }

  static const Traffic None, Cargo, Fishing, Cruise, Blue;
};
inline constexpr Traffic Traffic::None{0}, Traffic::Cargo{1}, Traffic::Fishing{2},
    Traffic::Cruise{3}, Traffic::Blue{4};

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
