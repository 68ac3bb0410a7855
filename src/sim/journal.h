// The cruise journal of the significant events, the alert-band announcer,
// the capped lists that keep the journal and the own track from growing, and
// the folding of repeated lines that the journal and the shell's event log share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kinds.h"

namespace sim {

// Lines the journal keeps: about a long patrol's worth of significant events.
inline constexpr std::size_t kJournalLines = 400;

// A message said again within this many seconds of world time of the line
// that last said it folds into that line with a count instead of taking a line
// of its own: a held trigger's refusals (one every update), a hull crushing
// too deep (one a second), blue boats mooring up one after another. Longer
// than any of those runs' gaps, short enough that the same news after a lull
// reads as news again.
inline constexpr double kRepeatFoldS = 5;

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

// A line's text as its message and the times it was said: "HULL CRUSH ×7" is
// "HULL CRUSH" seven times; a text without a count was said once.
struct Repeated {
  std::string_view msg;
  int count = 1;
};
Repeated splitCount(std::string_view text);

// Whether two messages say one thing: the same text but for its numbers, as a
// held trigger's "RELOAD 3.7s" and "RELOAD 3.5s".
bool sameMessage(std::string_view a, std::string_view b);

// text becomes msg said count times: "RELOAD 3.5s ×7"; the bare msg for once.
void writeCounted(std::string& text, std::string_view msg, int count);

// Folds msg, said at time now, into the newest line of a list kept oldest
// first that said the same within kRepeatFoldS: that line takes msg with its
// count one higher and the new time, and moves to the back, where the newest
// news is read. Lines go by time, so the search stops at the first line older
// than the window. False, and nothing changed, when no recent line said it.
template <typename Line>
bool foldRepeat(std::vector<Line>& lines, double Line::*time, std::string Line::*text, double now,
                std::string_view msg) {
  for (auto it = lines.rbegin(); it != lines.rend() && now - (*it).*time <= kRepeatFoldS; ++it) {
    Repeated said = splitCount((*it).*text);
    if (!sameMessage(said.msg, msg)) continue;
    Line& line = *it;
    // A count at the top of its range (only a hand-made save holds one) stays there.
    int count = said.count < std::numeric_limits<int>::max() ? said.count + 1 : said.count;
    writeCounted(line.*text, msg, count);
    line.*time = now;
    std::rotate(it.base() - 1, it.base(), lines.end());
    return true;
  }
  return false;
}

}  // namespace sim
