#include "sim/journal.h"

#include <algorithm>
#include <array>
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

constexpr std::array<std::string_view, 3> kAlertMessages{"", "ALERT WARM — TRAFFIC QUICKENING",
                                                         "ALERT HOT — HUNTERS COMMITTED"};

bool listed(std::span<const std::string_view> list, std::string_view s) {
  return std::ranges::find(list, s) != list.end();
}

}  // namespace

bool journaled(EventType type, std::string_view msg) {
  if (msg.empty()) return false;
  if (type == EventType::Array) return listed(kJournaledArrayMessages, msg);
  return std::ranges::find(kJournaledTypes, type) != kJournaledTypes.end();
}

int alertBandOf(double alert) {
  if (alert >= kAlertHot) return 2;
  return alert >= kAlertWarm ? 1 : 0;
}

void World::noteJournal(EventType type, sim::Kind, std::string_view msg, Vec2, double, double) {
  if (!journaled(type, msg)) return;
  JournalLine& line = pushCapped(Journal, kJournalLines);
  line.T = T;
  line.Msg.assign(msg);
}

void World::noteAlert() {
  int band = alertBandOf(Alert);
  if (band <= alertBand) return;
  alertBand = band;
  emit(EventType::Alert, {}, 0, 0, Kind::None, std::string(kAlertMessages[band]));
}

}  // namespace sim
