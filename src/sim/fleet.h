// Fleet messages: the queue that waits for a radio path, the situation
// report and the theatre's move to war.
#pragma once

#include <string_view>

namespace sim {

struct World;

// Status lines of the ladder begin with this; all other messages are orders
// and news.
inline constexpr std::string_view kFleetStatusPrefix = "FLEET — ";

// Live surface ships by side.
struct HullTally {
  int Hostile = 0;
  int Neutral = 0;
  int Friendly = 0;
};

HullTally HullCounts(const World& w);

}  // namespace sim
