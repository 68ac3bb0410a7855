// The patrol clock and the time-compression readout over the chart.
#include <algorithm>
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

std::string paceHoldText(const sim::World& w, const sim::PaceHolder& hold) {
  if (!hold.nearest || !w.Player) return std::string(hold.reason);
  const sim::Entity& e = *hold.nearest;
  sim::Vec2 at = e.Pos;
  std::string_view name = sim::Label(e.Kind);
  if (sim::IsHull(e.Kind)) {
    // A hull is named only as the boat holds it: where the contact puts it.
    auto it = w.Contacts.find(e.ID);
    if (it == w.Contacts.end() || !it->second.Plottable())
      return format("UNSEEN HOSTILE WITHIN %.0f KM", hold.threatRadiusM / 1000);
    at = it->second.Pos;
    name = it->second.PlotLabel();
  }
  return format("%.*s %.1f KM %s", static_cast<int>(name.size()), name.data(),
                sim::Dist(w.Player->Pos, at) / 1000,
                trueBearingText(bearingTo(w.Player->Pos, at)).c_str());
}

std::string paceReadout(int paceIdx, const sim::World& w) {
  int m = sim::PaceScale(std::clamp(paceIdx, 0, sim::kPaceSteps - 1));
  sim::PaceHolder hold = sim::PaceHeldBy(&w);
  if (m > 1 && !hold.reason.empty())
    return format("TIME %dx HELD — %s", m, paceHoldText(w, hold).c_str());
  return format("TIME %dx", m);
}

std::array<chartReadout, 2> paceReadouts(const Game& g, const sim::World& w) {
  const Text& text = g.text;
  std::string pace = paceReadout(g.paceIdx, w);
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
