#include "sim/fleet.h"

#include <cstdio>

#include "sim/world.h"

namespace sim {

namespace {

// The situation line is cut to this many characters for the radio panel.
constexpr int kSitrepChars = 32;

bool statusLine(std::string_view msg) {
  return msg.starts_with(kFleetStatusPrefix);
}

// The first n characters of a UTF-8 line.
std::string firstChars(std::string line, int n) {
  std::size_t i = 0;
  for (int chars = 0; i < line.size(); ++i) {
    const bool lead = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (lead && chars++ == n) break;
  }
  line.resize(i);
  return line;
}

std::string_view ladderWord(int escalation) {
  if (escalation >= 2) return "WAR";
  return escalation == 1 ? "TENSION" : "PEACE";
}

}  // namespace

void World::Queue(std::string_view msg) {
  if (!msg.empty()) FleetQ.emplace_back(msg);
}

// With the radio up, the orders and news in the order they came, then only
// the latest status line: the earlier ones are stale.
void World::Deliver() {
  if (FleetQ.empty() || !Player || !radioUp()) return;
  const std::string* status = nullptr;
  for (const std::string& msg : FleetQ) {
    if (statusLine(msg))
      status = &msg;
    else
      emit(EventType::Fleet, {}, 0, 0, Kind::None, msg);
  }
  if (status) emit(EventType::Fleet, {}, 0, 0, Kind::None, *status);
  FleetQ.clear();
}

HullTally HullCounts(const World& w) {
  HullTally n;
  for (const Entity* e : w.Entities) {
    if (!e->Alive || !IsHull(e->Kind)) continue;
    if (Neutral(e->Traffic))
      ++n.Neutral;
    else if (e->Friendly)
      ++n.Friendly;
    else
      ++n.Hostile;
  }
  return n;
}

// The fleet's situation line for the radio, or why it cannot be sent.
std::string World::Sitrep() {
  if (!Player || !radioUp()) return "NO FLEET — RAISE MAST";
  const HullTally n = HullCounts(*this);
  char line[64];
  std::snprintf(line, sizeof line, "%s — %d HOSTILE %d NEUTRAL", ladderWord(Escalation).data(),
                n.Hostile, n.Neutral);
  std::string msg = firstChars(line, kSitrepChars);
  emit(EventType::Fleet, {}, 0, 0, Kind::None, msg);
  return msg;
}

// The theatre goes to war: the fleet says so on the radio, and a boat with
// its radio down is told at once.
void World::DeclareWar() {
  if (Escalation >= 2) return;
  Escalation = 2;
  Queue("FLEET — WAR. QUOTA IS TEN");
  if (!Player || !radioUp())
    emit(EventType::Alert, {}, 0, 0, Kind::None, "WAR DECLARED — QUOTA IS TEN");
  if (nextConvoy > T) nextConvoy = T;
}

}  // namespace sim
