// The patrol clock and the time-compression readout over the chart.
#include <array>
#include <cmath>
#include <string>

#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "sim/pace.h"

namespace game {

namespace {
// The patrol starts at 06:00 of day 0.
constexpr double kPatrolStartS = 6 * 3600;
constexpr double kDayS = 86400;
}  // namespace

std::string patrolClock(double t) {
  double clock = t + kPatrolStartS;
  double day = std::floor(clock / kDayS);
  auto s = static_cast<long>(std::floor(clock - kDayS * day));
  return format("D+%02d %02ld:%02ld", static_cast<int>(day), s / 3600, s % 3600 / 60);
}

namespace {

// The holder as the boat knows it: a weapon by its kind where it is, a hull
// or drone as its contact plots and where the contact puts it.
struct holderFix {
  std::string_view name;
  double km = 0;
  double bearing = 0;  // true, degrees
};

holderFix fixOf(const sim::World& w, const sim::PaceHolder& hold) {
  const sim::Entity& e = *hold.nearest;
  const sim::Vec2 at = hold.contact ? hold.contact->Pos : e.Pos;
  return {hold.contact ? hold.contact->PlotLabel() : sim::Label(e.Kind),
          sim::Dist(w.Player->Pos, at) / 1000, bearingTo(w.Player->Pos, at)};
}

// What would let the pace run again.
std::string_view releaseOf(const sim::World& w, const sim::PaceHolder& hold) {
  if (!hold.nearest) return w.Route.empty() ? "LAY A ROUTE" : "P TO ENGAGE";
  if (!hold.contact)
    return hold.nearest->Kind == sim::Kind::Decoy ? "WAIT TILL SPENT" : "WAIT FOR IMPACT";
  return hold.contact->Kind == sim::Kind::Merchant ? "ATTACK OR OPEN RANGE" : "OPEN RANGE";
}

// The holder and what would release it.
std::string holdText(const sim::World& w, const sim::PaceHolder& hold) {
  std::string holder(hold.reason);
  if (hold.nearest) {
    holderFix fix = fixOf(w, hold);
    holder = format("%.*s %.1f KM %s", static_cast<int>(fix.name.size()), fix.name.data(), fix.km,
                    trueBearingText(fix.bearing).c_str());
  }
  return holder + " — " + std::string(releaseOf(w, hold));
}

std::string plainPace(int paceIdx) {
  return format("TIME %dx", sim::PaceScale(paceIdx));
}

}  // namespace

std::string paceDropBanner(const sim::World& w, const sim::PaceHolder& hold) {
  holderFix fix = fixOf(w, hold);
  return format("TIME 1x — %.*s %s %.1f KM %03.0f°", static_cast<int>(fix.name.size()),
                fix.name.data(), hold.contact ? "DETECTED" : "IN FLIGHT", fix.km, fix.bearing);
}

std::string paceReadout(int paceIdx, const sim::World& w) {
  int m = sim::PaceScale(paceIdx);
  sim::PaceHolder hold = sim::PaceHeldBy(&w);
  if (m > 1 && !hold.reason.empty())
    return format("TIME 1x (%dx WHEN CLEAR) — %s", m, holdText(w, hold).c_str());
  return plainPace(paceIdx);
}

std::array<chartReadout, 2> paceReadouts(const Game& g, const sim::World& w) {
  const Text& text = g.text;
  // A replay runs at the selected pace whatever holds the world.
  std::string pace = g.replay.loaded() ? plainPace(g.paceIdx) : paceReadout(g.paceIdx, w);
  std::string clock = patrolClock(w.T);
  const double paceX = 1024 - text.width(pace, 0.95);
  const double clockX = paceX - 12 - text.width(clock, 0.95);
  return {{{std::move(pace), palette::dim, paceX, 86, 0.95},
           {std::move(clock), palette::cyan, clockX, 86, 0.95}}};
}

void drawPaceHUD(platform::Image& dst, const Game& g, const sim::World& w) {
  for (const chartReadout& r : paceReadouts(g, w)) drawReadout(dst, g.text, r);
}

}  // namespace game
