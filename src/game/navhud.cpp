// Helm readouts: the engine telegraph, the chart span and the route-leg line,
// the route pilot's orders as the readouts show them, and the intercept pin.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/format.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/palette.h"
#include "sim/cpa.h"

namespace game {

namespace {
constexpr int kMaxNotch = 5;
constexpr platform::Color kAheadNotch{70, 230, 150, 255};
constexpr platform::Color kAsternNotch{255, 150, 60, 255};
constexpr platform::Color kStopNotch{95, 115, 135, 255};
// A span below the smallest the chart allows reads as the default span.
constexpr double kWholeKmFromM = 1'000'000;
// The route lines under the fight strip: the leg steered, then the legs over shoals.
constexpr double kNavX = 262, kNavY = 74, kNavStep = 14, kNavScale = 0.95;
}  // namespace

// Returns the route pilot's order only when routing is on and a player boat exists. Otherwise it
// returns an empty RouteOrder, which pilotSteering reads as not steering.
sim::RouteOrder routePilotHelm(const sim::World& w) {
  if (!w.RouteOn || !w.Player) return {};
  return w.routeLookAhead().Order;
}

bool pilotSteering(const sim::World& w) {
  sim::RouteOrder o = routePilotHelm(w);
  // The pilot counts as steering on any nonzero rudder or thrust order.
  return o.Rudder != 0 || o.Thrust != 0;
}

// Maps thrust to a telegraph notch from -5 to 5 by rounding: 0.3 gives lround(1.5) = 2. Values at
// or past ±1 pin to the end notch before the product is formed.
int thrustNotch(double thrust) {
  if (thrust >= 1) return kMaxNotch;
  if (thrust <= -1) return -kMaxNotch;
  return std::clamp(static_cast<int>(std::lround(kMaxNotch * thrust)), -kMaxNotch, kMaxNotch);
}

int displayedThrottle(const sim::World& w, int shellThrottle) {
  // With the route pilot on, the telegraph shows the pilot's thrust rather than the throttle the
  // player set.
  return w.RouteOn ? thrustNotch(routePilotHelm(w).Thrust) : shellThrottle;
}

sim::FireCheck displayedFireSolution(const sim::World& w) {
  sim::FireCheck fc = sim::FireSolution(w);
  std::string_view t = fc.Text();
  // The bearing and heading refusals become kPilotHint only while the pilot gives a nonzero rudder
  // or thrust order.
  if (!fc.Ready && (t == "OFF BEARING" || t == "ALIGN HEADING") && pilotSteering(w)) {
    fc.fixed = kPilotHint;
  }
  return fc;
}

void drawThrottle(platform::Image& dst, const Game& g, const sim::World& w) {
  const Text& text = g.text;
  int n = displayedThrottle(w, g.throttle);
  // The caption is green ahead, orange astern and dim at stop.
  platform::Color c = n > 0 ? kAheadNotch : n < 0 ? kAsternNotch : palette::dim;
  caption order = captionf("TELEGRAPH · %s", throttleOrder(n).c_str());
  text.top(dst, order, c, 10, 7, 1.15);
  double x0 = 10 + text.width(order, 1.15) + 14;
  // There are eleven cells: astern notches left, stop in the middle, ahead right. Cell i shows
  // notch i - 5, so the current cell is n + kMaxNotch. The current cell is opaque, the stop cell
  // half-lit and the others faint.
  for (int i = 0; i <= 2 * kMaxNotch; ++i) {
    double x = x0 + 12 * i;
    platform::Color cell = i > kMaxNotch ? kAheadNotch : i < kMaxNotch ? kAsternNotch : kStopNotch;
    bool current = i == n + kMaxNotch;
    cell.a = current ? 255 : i == kMaxNotch ? 92 : 48;
    dst.fillRect(x + 1, 8, 10, 11, cell);
    if (current) dst.strokeRect(x, 7, 12, 13, 1, palette::white);
  }
  auto name = viewName(g.viewMode);
  caption counter = captionf("%02d/%02d  %.*s", g.viewMode + 1, kViews,
                             static_cast<int>(name.size()), name.data());
  // Right-aligned so the counter ends at x = 1026.
  text.top(dst, counter, palette::cyan, 1026 - text.width(counter, 1.15), 7, 1.15);
}

chartReadout zoomReadout(const Game& g) {
  double span = g.chart.missionSpan(g.viewMode, g.views.route.framing());
  // Spans of 1000 km or more drop the decimal.
  std::string km = format(span >= kWholeKmFromM ? "%.0f KM" : "%.1f KM", span / 1000);
  std::string label = "SPAN " + km + "  [+/-]";
  // Left of the view frame's top-right corner bracket.
  const double x = kChartX + kChartW - g.text.width(label, 1.1) - 28;
  return {std::move(label), palette::cyan, x, kChartY + 4, 1.1};
}

void drawZoom(platform::Image& dst, const Game& g) {
  drawReadout(dst, g.text, zoomReadout(g));
}

std::string shoalLegsLine(const sim::World& w, const sim::RouteShoals& shoals) {
  // The counts run along the route: the first leg from the boat's position, each later leg from
  // the previous waypoint. first holds the 1-based number of the first shallow leg, more the
  // shallow legs after it. For example, shallow legs 2, 4 and 5 give "LEG 2 AND 2 MORE".
  if (!w.Player) return "";
  int first = 0, more = 0;
  sim::Vec2 from = w.Player->Pos;
  for (int j = 0; j < static_cast<int>(w.Route.size()); ++j) {
    if (shoals.shallow(j, from, w.Route[j])) {
      if (first == 0)
        first = j + 1;
      else
        ++more;
    }
    from = w.Route[j];
  }
  if (first == 0) return "";
  if (more == 0) return format("LEG %d CROSSES SHOALS OR LAND", first);
  return format("LEG %d AND %d MORE CROSS SHOALS OR LAND", first, more);
}

std::vector<chartReadout> navReadouts(const Game& g, const sim::World& w) {
  std::vector<chartReadout> lines;
  // Nav lines appear only in the tactical and route views, and only with a player boat.
  if (!w.Player || (g.viewMode != kViewTactical && g.viewMode != kViewRoute)) return lines;
  double y = kNavY;
  // The steered-leg line needs RouteLeg to index a waypoint of the route.
  if (w.RouteOn && w.RouteLeg >= 0 && w.RouteLeg < static_cast<int>(w.Route.size())) {
    sim::Vec2 pin = w.Route[w.RouteLeg];
    double d = sim::Dist(w.Player->Pos, pin);
    double flank = w.FlankMPS();
    // The ETA assumes flank speed; with no flank speed it reads as a dash.
    std::string eta = flank > 0 ? fmtLegETA(d / flank) : "—";
    lines.push_back(
        {format("LEG %d  %03d  %s  %s", w.RouteLeg + 1,
                static_cast<int>(bearingTo(w.Player->Pos, pin)), fmtKM(d).c_str(), eta.c_str()),
         palette::amber, kNavX, y, kNavScale});
    // The shoal line drops a row only when the leg line was added.
    y += kNavStep;
  }
  // The chart draws such a leg red; this says why.
  if (std::string shoals = shoalLegsLine(w, g.views.route.shoals); !shoals.empty())
    lines.push_back({std::move(shoals), palette::red, kNavX, y, kNavScale});
  return lines;
}

void drawNavReadout(platform::Image& dst, const Game& g, const sim::World& w) {
  for (const chartReadout& r : navReadouts(g, w)) drawReadout(dst, g.text, r);
}

void Game::navKeys(sim::World& w) {
  if (!in.just(platform::Key::I) || !w.Player) return;
  const sim::Contact* c = selectedContact(w);
  if (!c) return;
  const sim::Entity& own = *w.Player;
  sim::Vec2 ownVel{std::cos(own.Heading) * own.Speed, std::sin(own.Heading) * own.Speed};
  sim::CPA cpa = sim::SolveCPA(own.Pos, ownVel, c->Pos, c->Vel);
  // No waypoint is added when the closest approach is now or past, or within a metre.
  if (cpa.T <= 0 || cpa.Dist <= 1) return;
  // A full route shows the banner and adds nothing.
  if (!routeHasRoom(w)) {
    feedback.setBanner(kRouteFullBanner);
    return;
  }
  w.Route.push_back(sim::Normalize(cpa.Pos));
}

}  // namespace game
