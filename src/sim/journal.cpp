/*
 * Keeps the patrol journal and the alert ladder. Events pass journaled() to qualify. Repeats are
 * folded using sameMessage, which ignores numbers, and splitCount and writeCounted read and write
 * the " ×N" suffix. noteAlert announces each upward alert band once.
 */
#include "sim/journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string>

#include "sim/world.h"

namespace sim {

namespace {

using namespace std::string_view_literals;

// Events a patrol's journal always keeps (when they carry a message).
constexpr std::array kJournaledTypes{
    EventType::Nuke,      EventType::Sunk,        EventType::Alert,     EventType::Fleet,
    EventType::Defeat,    EventType::Sortie,      EventType::Tasking,   EventType::Transit,
    EventType::Victory,   EventType::Inbound,     EventType::Mooring,   EventType::BaseDead,
    EventType::Resupply,  EventType::ConvoyOut,   EventType::Intercept, EventType::ICBMBurst,
    EventType::RFAcquire, EventType::FriendlyFire};

// Towed-array changes worth remembering; refusals of the orders are not.
constexpr std::array kJournaledArrayMessages{
    "TOW BLOWN — OVER SPEED"sv,         "TOWED ARRAY — PAYING OUT"sv,
    "ARRAY STOWED — RF FEED DARK"sv,    "TOW LOST — ARRAY RECOVERING"sv,
    "TOWED ARRAY AT STATION — RF UP"sv, "REELING IN ARRAY — RF FEED DARK"sv};

// Indexed by alertBandOf's result.
constexpr std::array<std::string_view, 3> kAlertMessages{"", "ALERT WARM — TRAFFIC QUICKENING",
                                                         "ALERT HOT — HUNTERS COMMITTED"};

bool listed(std::span<const std::string_view> list, std::string_view s) {
  return std::ranges::find(list, s) != list.end();
}

// What stands between a message and its repeat count.
constexpr std::string_view kCountMark = " ×";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Past the number that starts at i: its digits and a decimal point between them.
std::size_t pastNumber(std::string_view s, std::size_t i) {
  // A point is consumed only when a digit follows, so "12.5" is one number but the dot in "12." is
  // not.
  while (i < s.size() && (isDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isDigit(s[i + 1]))))
    ++i;
  return i;
}

}  // namespace

// Array events are kept only for the listed messages; every other type is kept by type alone, and
// empty messages never.
bool journaled(EventType type, std::string_view msg) {
  if (msg.empty()) return false;
  if (type == EventType::Array) return listed(kJournaledArrayMessages, msg);
  return std::ranges::find(kJournaledTypes, type) != kJournaledTypes.end();
}

int alertBandOf(double alert) {
  if (alert >= kAlertHot) return 2;
  return alert >= kAlertWarm ? 1 : 0;
}

// Uses the last mark. "TOW LOST ×3" splits into "TOW LOST" and 3. A count below 2, trailing text
// or no digits keeps the whole text with no count.
Repeated splitCount(std::string_view text) {
  std::size_t mark = text.rfind(kCountMark);
  if (mark == std::string_view::npos) return {text};
  std::string_view digits = text.substr(mark + kCountMark.size());
  int count = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (ec != std::errc{} || end != digits.data() + digits.size() || count < 2) return {text};
  return {text.substr(0, mark), count};
}

// Any two numbers match regardless of value, so "RELOAD 2.5s" equals "RELOAD 10s". Other
// characters must match exactly and both strings must end together.
bool sameMessage(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      i = pastNumber(a, i);
      j = pastNumber(b, j);
    } else if (a[i++] != b[j++]) {
      return false;
    }
  }
  return i == a.size() && j == b.size();
}

// The inverse of splitCount: a count below 2 writes the bare message.
void writeCounted(std::string& text, std::string_view msg, int count) {
  text.assign(msg);
  if (count < 2) return;
  std::array<char, 16> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr;
  text.append(kCountMark).append(digits.data(), end);
}

// A line absorbed by foldRepeat adds nothing; otherwise a new line is stamped with the current
// time.
void World::noteJournal(EventType type, sim::Kind, std::string_view msg, Vec2, double, double) {
  if (!journaled(type, msg)) return;
  if (foldRepeat(Journal, &JournalLine::T, &JournalLine::Msg, T, msg)) return;
  JournalLine& line = Journal.append();
  line.T = T;
  line.Msg.assign(msg);
}

// The band only rises: a falling alert neither lowers alertBand nor emits, so each band is
// announced once.
void World::noteAlert() {
  int band = alertBandOf(Alert);
  if (band <= alertBand) return;
  alertBand = band;
  emit(EventType::Alert, {}, 0, 0, Kind::None, std::string(kAlertMessages[band]));
}

}  // namespace sim
