// The cruise journal of the significant events, the alert-band announcer and
// the capped lists that keep the journal and the own track from growing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "sim/kinds.h"

namespace sim {

// Lines the journal keeps: about a long patrol's worth of significant events.
inline constexpr std::size_t kJournalLines = 400;

// Alert levels at which the theatre warms and then turns hot.
inline constexpr double kAlertWarm = 0.33;
inline constexpr double kAlertHot = 0.66;

// Whether an event of this type and message enters the journal.
bool journaled(EventType type, std::string_view msg);

// The alert band of a level: 0 calm, 1 warm, 2 hot.
int alertBandOf(double alert);

// Makes room for one more element at the back of a list kept to at most cap
// elements, oldest first, and returns it for filling. At the cap the oldest
// element moves round to the back, so a full list reuses its storage and an
// append allocates nothing.
template <typename T>
T& pushCapped(std::vector<T>& list, std::size_t cap) {
  if (list.size() > cap) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(cap));
  if (list.size() < cap) return list.emplace_back();
  std::rotate(list.begin(), list.begin() + 1, list.end());
  return list.back();
}

}  // namespace sim
