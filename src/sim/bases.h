// The fixed table of friendly and enemy bases of the theatre.
#pragma once

#include <span>
#include <string_view>

#include "sim/geo.h"

namespace sim {

struct Base {
  std::string_view Name;
  Vec2 Pos;
  bool Friendly = false;
  int Afloat = 0;  // 1: a ship or floating station, 0: a harbour ashore
};

// In table order; the index is the base's identity in the per-world flags.
std::span<const Base> BaseTable();

}  // namespace sim
