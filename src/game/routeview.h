// The route planner's geometry, text formats and label placement: the parts
// that need no Game state.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/chart.h"
#include "sim/world.h"

namespace game {

// The route planner's PILOT button, screen pixels.
inline constexpr double kPilotX = 260, kPilotY = 110, kPilotW = 132, kPilotH = 18;

// Said when a click or the I key would plot one waypoint past the route's limit.
inline constexpr std::string_view kRouteFullBanner = "ROUTE FULL — 1024 WAYPOINTS";
static_assert(sim::kMaxRoutePins == 1024, "the banner names the limit");

// The point of a leg nearest to another point.
struct segPoint {
  sim::Vec2 q;      // the nearest point of the leg
  double dist = 0;  // from the point to q, metres
  double t = 0;     // fraction along the leg, 0..1
};
segPoint segClosest(sim::Vec2 a, sim::Vec2 b, sim::Vec2 p);

// The base-table base nearest the point, strictly closer than the limit (m).
struct baseFix {
  bool found = false;
  double lon = 0, lat = 0;
};
baseFix nearestBase(double lon, double lat, double limit);

// Ground point under a screen point of the camera.
sim::Vec2 chartCursor(double x, double y, const cam& c);
// Snapping distance in metres at a chart scale: 800 m, or 18 px when more.
double snapMetres(double z);

// From the own boat along every waypoint, metres; 0 without boat or route.
double routeMetres(const sim::World* w);
// "12 KM" from ten kilometres up, "9.9 KM" below.
std::string fmtKM(double metres);
// "2h 05m" from an hour up, "45m" below.
std::string fmtLegETA(double seconds);

// A placed label's box, and the box every label must keep inside.
struct labelBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Where a w x h label wanted at (x, y) goes: the first of ten rows near it
// that stays in the bounds and clear of the placed labels, else clamped.
sim::Vec2 chartLabelAt(std::span<const labelBox> placed, double x, double y, double w, double h,
                       const labelBox& bounds);

}  // namespace game
