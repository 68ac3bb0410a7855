// The route planner of view 4: its chart framing, the mouse gestures that lay
// and edit the route, the route's marks on both charts, and the geometry, text
// formats and label placement they use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/chart.h"
#include "game/labels.h"
#include "game/text.h"
#include "platform/platform.h"
#include "sim/route.h"
#include "sim/world.h"

namespace game {

// The route planner's PILOT button, screen pixels.
inline constexpr double kPilotX = 260, kPilotY = 110, kPilotW = 132, kPilotH = 18;

// The strip the PILOT button and the planner's help line take over the
// chart: the chart's labels keep out of it, and it has a plate of its own.
platform::Box routeHelpBox();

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

// Snapping distance in metres at a chart scale: 800 m, or 18 px when more.
double snapMetres(double z);

// From the own boat along every waypoint, metres; 0 without boat or route.
double routeMetres(const sim::World* w);
// "12 KM" from ten kilometres up, "9.9 KM" below.
std::string fmtKM(double metres);
// "2h 05m" from an hour up, "45m" below.
std::string fmtLegETA(double seconds);

// Where a w x h label wanted at (x, y) goes: the first of ten rows near it
// that stays in the bounds and fits on the board, else clamped.
sim::Vec2 chartLabelAt(const LabelBoard& board, double x, double y, double w, double h,
                       const platform::Box& bounds);

// The route may take one more pin.
bool routeHasRoom(const sim::World& w);
// Engages or drops the route pilot; engaged past the last leg, it starts over.
void togglePilot(sim::World& w);

struct marksFrame;

// The route as one frame of a chart inks it, its buffers kept from frame to frame.
struct routeInk {
  polySet plain, shoal, active;  // the legs' dashes: amber, red, and the leg steered
  polySet pins;                  // the unselected pins' squares
  int dashes = 0;                // dashes made this frame

  void clearShapes() { plain.clear(), shoal.clear(), active.clear(), pins.clear(); }
};

// What the route planner's legs past the boat's own show, drawn into its
// chart's cached backdrop: the planner's chart does not follow the boat, and
// a route across the ocean is thousands of dashes.
struct stillLegs {
  struct shows {
    bool pilot = false;
    int activeLeg = -1, selected = -1;
    std::vector<sim::Vec2> pins;
    std::vector<bool> shoal;  // per leg
    bool operator==(const shows&) const = default;
  };
  shows inked;
  std::uint64_t version = 0;  // bumped whenever what they show changes
};

// The route planner: the chart it frames for itself, the press and drag of a
// mouse gesture and the selected and grabbed waypoints.
struct RoutePlanner {
  sim::Vec2 routeC;                      // centre of the planner's chart
  double routeSpan = 0;                  // its width, m; below kMinSpan not yet framed
  bool routePress = false;               // a press on the chart is held
  bool routeDragging = false;            // and has moved far enough to drag
  int routeSel = -1;                     // the selected waypoint, -1 for none
  int routeGrab = -1;                    // the waypoint the press took hold of, -1 for none
  int routePressX = 0, routePressY = 0;  // the press point, or the last pan step
  sim::RouteShoals shoals;               // which legs cross shoals, brought up each update
  routeInk ink;                          // the route as the last chart drew it
  stillLegs still;                       // the planner's legs its backdrop holds

  // A new mission or a resumed patrol: not framed, nothing selected or grabbed.
  void reset();
  // The planner's framing, once it has one.
  std::optional<chartWindow> framing() const;
  // Its chart camera: the framing, else the default span on the own boat.
  cam camera(const sim::World& w) const;
  // Frames the own boat and the whole route.
  void frame(const sim::World& w);
  // One frame of the arrows, Backspace, the PILOT button and the mouse's
  // gestures; true when a click asked for a pin the full route refused.
  [[nodiscard]] bool update(sim::World& w, const platform::InputState& in);
  // Lets go of the press, its drag and its grab.
  void clearGesture();
  // The waypoint under a screen point of the planner's chart; -1 for none.
  int waypointAt(const sim::World& w, double x, double y) const;
  // The bases, the ballistic missile's aim and the route legs on either
  // chart, their labels clear of those set on the chart before and held
  // against those after; the route view's chart adds the PILOT button.
  void drawChartMarks(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
                      bool routeView, LabelBoard& chartSet);
  // The planner's legs past the boat's own with their pins, for its chart's
  // backdrop, and the version of what they show, which the backdrop is keyed on.
  void drawStillLegs(platform::Image& dst, const sim::World& w, const cam& c);
  std::uint64_t stillLegsVersion(const sim::World& w);

 private:
  void panByArrows(const platform::InputState& in);
  // Backspace: the selected waypoint, or the whole route when asked or none is selected.
  void erase(sim::World& w, bool wholeRoute);
  // A left press: the PILOT button, or the start of a gesture on the chart.
  void press(sim::World& w, double x, double y);
  // The end of a gesture: a click that neither dragged nor grabbed a waypoint
  // inserts one on the leg under it or appends one; false when the full route
  // refused it.
  bool release(sim::World& w, double x, double y);
  bool insertRouteLeg(sim::World& w, double x, double y);
  void appendRoutePoint(sim::World& w, double x, double y) const;
  void deleteSelectedWaypoint(sim::World& w);
  // A held press: moves the grabbed waypoint with the cursor, or pans the chart.
  void dragRoute(sim::World& w, double x, double y);
  void drawBaseMarks(const marksFrame& f);
  // The legs with their labels and the selected pin; the planner's own chart
  // holds all but the boat's leg in its backdrop.
  void drawRouteLegs(const marksFrame& f, bool routeView);
  // Inks the legs [first, last) with the pins they end at; leg 0 starts at the boat.
  void inkLegs(platform::Image& dst, const sim::World& w, const cam& c, int first, int last);
  void drawSelection(const marksFrame& f) const;
  void drawLegLabels(const marksFrame& f);
  // Labels the leg; false when too little of it shows on the chart to carry one.
  bool drawLegLabel(const marksFrame& f, sim::Vec2 from, sim::Vec2 to, platform::Color col);
};

}  // namespace game
