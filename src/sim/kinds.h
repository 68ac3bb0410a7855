// The small enumerations every part of the simulation shares.
#pragma once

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

enum class Phase : int { Running = 0, Victory = 1, Defeat = 2 };

}  // namespace sim
