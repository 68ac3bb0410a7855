// The tactical chart: its camera and projection, the sea, land, grid and
// graticule, the symbols of every entity and contact, and the small dashed
// line and coordinate helpers the chart and the views share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/labels.h"
#include "game/text.h"
#include "game/view.h"
#include "platform/platform.h"
#include "sim/geo.h"
#include "sim/terrain.h"
#include "sim/world.h"

namespace game {

// The mission chart's viewport on the 1280 x 800 screen.
inline constexpr double kChartX = 248, kChartY = 64, kChartW = 784, kChartH = 710;
// The title's chart shows 14 km across the whole screen.
inline constexpr double kAttractZoom = 1280.0 / 14000;
// Spans below this have never been set and count as the default.
inline constexpr double kMinSpan = 2500;
// No chart is wider than the equator, m.
inline constexpr double kMaxSpan = 40'075'000;
// Beyond this chart width every symbol but the overwatch nodes becomes a dot.
inline constexpr double kDotSpan = 40000;
// Chart width in metres at start.
inline constexpr double kDefaultSpan = 3400;

// The chart camera of one frame.
struct cam {
  double x = 0, y = 0;                      // longitude, latitude of the screen centre, degrees
  double z = 0;                             // screen pixels per metre
  double vx0 = 0, vw = 0, vy0 = 0, vh = 0;  // viewport left, width, top, height, pixels
  double shakeX = 0, shakeY = 0;            // screen-shake offsets of this frame, pixels
  bool operator==(const cam&) const = default;

  // Equirectangular about the centre: every longitude is scaled at the
  // camera's latitude and wrapped, so the chart has no seam at 180 degrees.
  double px(double lon) const {
    return sim::WrapLon(lon - x) * sim::MetresPerDegLon(y) * z + vx0 + 0.5 * vw + shakeX;
  }
  double py(double lat) const {
    return -(lat - y) * sim::kMetresPerDegLat * z + vy0 + 0.5 * vh + shakeY;
  }
  // Chart width in metres.
  double span() const { return vw / z; }
  platform::Box viewBox() const { return {vx0, vy0, vx0 + vw, vy0 + vh}; }
};

// Ground point under a screen point of the camera.
sim::Vec2 chartCursor(double x, double y, const cam& c);

// The stretch of the world a mission chart is framed on.
struct chartWindow {
  sim::Vec2 centre;  // longitude, latitude, degrees
  double span = 0;   // chart width, metres
};

// What the coordinator asks of one frame's chart besides the world.
struct chartLook {
  const Text& text;
  int tick = 0;              // updates since boot: the symbols' flashing and spinning
  bool mission = false;      // the mission chart of views 0 and 4; else the title's full screen
  int view = kViewTactical;  // the mission's view: the route view frames and labels its own way
  std::optional<chartWindow> routeFrame;  // the route planner's framing, shown in the route view
  // Holds the boxes of the texts set over the chart later in the frame on
  // its label board, before any label of the chart's own is placed.
  std::function<void(LabelBoard&)> holdClear = {};
  // Marks that stand still with the chart (the route planner's legs), drawn
  // into its cached backdrop over the land; a new version draws them again.
  std::function<void(platform::Image&, const game::cam&)> stillMarks = {};
  std::uint64_t stillMarksVersion = 0;
};

// What the chart's cached backdrop (sea, grid or graticule, land) was drawn for.
struct backdropKey {
  game::cam cam;
  platform::Color sea;
  bool route = false;  // the route view places the graticule labels lower
  const sim::Terrain* terrain = nullptr;
  std::uint64_t stillMarks = 0;  // the version of the still marks drawn over it

  // The same picture, the camera having moved less than a twentieth of a
  // pixel: too little for anyone to see.
  bool matches(const backdropKey& o) const;
};

// The sea darkens as the own boat goes deep.
platform::Color tacticalSea(double ownDepth);
// Distance-grid spacing in metres for a chart half width, or 0 when the
// graticule replaces the grid.
double gridSpacing(double halfWidth);
// Graticule spacing in degrees for a chart half width.
double graticuleSpacing(double halfWidth);
// The scale bar's length in metres for a chart width, and its label.
double scaleBarLength(double chartWidth);
std::string scaleBarLabel(double length);

std::string fmtDegLon(double lon);
std::string fmtDegLat(double lat);

// The edge from lon1 to lon2 crosses the seam opposite the camera.
bool lonJump(double camLon, double lon1, double lon2);

// Screen polygons in one flat buffer: polygon i holds the pairs from
// ends[i - 1] (0 for the first) to ends[i]. Reused from frame to frame.
struct polySet {
  std::vector<double> xy;
  std::vector<std::size_t> ends;
  std::vector<double> rel;  // scratch: a ring's longitudes relative to the camera

  void clear() { xy.clear(), ends.clear(); }
  std::size_t size() const { return ends.size(); }
  std::span<const double> poly(std::size_t i) const {
    std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return {xy.data() + begin, ends[i] - begin};
  }
};

// The screen rectangle whose pixels a projection must get right.
struct screenBox {
  double x0, y0, x1, y1;
};

// Projects a ring as one closed outline, following its longitudes across the
// seam and placing it once, the whole number of turns round the globe that
// puts its middle nearest the camera. Outlines of fewer
// than three points are dropped. Points that cannot change a pixel of the box
// (closer than a fraction of a pixel to the last one kept, or inside a run
// lying wholly beyond one side of the box) are left out. Appends to out.
void projectRing(const sim::Ring& ring, const cam& c, const screenBox& box, polySet& out);
// Reverses the outlines wound clockwise on screen, so that one non-zero fill of
// them all covers their union.
void windOneWay(polySet& polys);
// Appends the ring's coastline edges to the path as quads of the stroke width,
// whose first `used` contours are taken: every edge including the closing one,
// except those that cross the seam, lie wholly beyond one side of the box, or
// run along the date line where the coastline data cuts land in two.
void strokeCoast(const sim::Ring& ring, const cam& c, const screenBox& box, platform::Path& path,
                 std::size_t& used);

// Dashes along a line from point 1; the last dash is cut at point 2.
void dashedLine(platform::Image& dst, platform::Color c, double x1, double y1, double x2, double y2,
                double dash, double gap, double width);
// The fractions [t0, t1] of the line from (x1, y1) by (dx, dy) that lie in
// the box; false when none does.
bool clipToBox(double x1, double y1, double dx, double dy, const screenBox& b, double& t0,
               double& t1);
// The dashes dashedLine draws that reach into the box, appended to out as
// quads of the width for one fill: the pattern stays anchored at point 1 and
// no dash wholly outside the box is made. Returns how many were appended.
int addDashes(polySet& out, const screenBox& box, double x1, double y1, double x2, double y2,
              double dash, double gap, double width);
// 10 px dashes every 18 px of arc from screen right, clockwise on screen.
void dashedCircle(platform::Image& dst, platform::Color c, double cx, double cy, double r,
                  double width);
// 6 px dashes every 10 px from point 1 toward point 2, width 1.
void dashLine(platform::Image& dst, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
              double x1, double y1, double x2, double y2);

// Stacking layer of an entity kind on the chart, 0 to kChartLayers - 1;
// higher layers draw on top.
inline constexpr int kChartLayers = 10;
int chartLayer(sim::Kind k);

// Compass bearing in degrees from the own boat to the contact; 0 without either.
double cpaAimBearing(const sim::World& w, const sim::Contact* c);
// The closest-approach readout for the contact, from the own boat's course.
std::string cpaText(const sim::World& w, const sim::Contact& c);

struct chartFrame;

// The tactical chart, drawn for views 0 and 4 and behind the title: its span,
// the last mission camera, the sorted entities, the cached backdrop with its
// land polygons and coast stroke, and the screen shake's randomness.
struct Chart {
  double viewSpan = kDefaultSpan;            // the tactical chart's width, m
  std::vector<const sim::Entity*> drawEnts;  // the sorted copy of the entities
  game::cam cam;                             // the last mission-chart camera
  // The sea, grid or graticule and land, redrawn only when the camera moves.
  std::optional<platform::Image> backdrop;
  backdropKey backdropFor;
  polySet landPolys;         // the land painter's reusable screen polygons
  platform::Path coastPath;  // and its coastline stroke
  // This frame's symbol labels, which the route marks keep clear of.
  LabelBoard labels{{}};
  // The shake's cosmetic randomness; never the simulation's.
  std::uint64_t fastrandState = 0x9E3779B97F4A7C15ULL;
  double shakeX = 0, shakeY = 0;  // this update's offsets of the mission chart, pixels

  // The mission chart's width, m: the route planner's framing in the route
  // view, else viewSpan; a span never set counts as the default.
  double missionSpan(int view, const std::optional<chartWindow>& routeFrame) const;
  // Once an update while the mission chart shows: new random offsets within
  // the shake's amplitude, pixels; none once the shake has died away.
  void shakeBy(double amplitude);
  // The camera of the mission chart (shaken) or of the title's full-screen chart.
  game::cam camera(const sim::World& w, const chartLook& look) const;
  // Sea, grid or graticule, land and every entity the own side may see, under
  // this frame's camera, which it returns and, for a mission, keeps in cam.
  game::cam draw(platform::Image& dst, const sim::World& w, const chartLook& look);
  // The ground point under a pixel of the last mission chart; none outside
  // its viewport or before its first frame.
  std::optional<sim::Vec2> pick(double x, double y) const;
  // A left click on the mission chart designates the contact under it, a base
  // for the tactical nuclear missile, or the ballistic missile's aim.
  void designateClick(sim::World& w, const platform::InputState& in) const;

 private:
  // Uniform in [0, 1).
  double fastrand();
  void drawBackdrop(platform::Image& dst, const sim::World& w, const game::cam& c, const Text& text,
                    bool routeView);
  void drawLand(platform::Image& dst, const sim::World& w, const game::cam& c);
  void drawEntities(const chartFrame& f);
  void sortByLayer(const sim::World& w);
};

// Aims the ballistic missile at the base within the radius (m) of the point,
// else at the point.
void aimSLBM(sim::World& w, double lon, double lat, double radius);

// The mission chart's top layers, over the other pieces' marks: the own track,
// the compass rose (tactical view), the scale bar and the bezel.
void drawChartOverlays(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
                       int view, LabelBoard& labels);
// The own boat's recorded track, with the campaign leg's convoy lane, named
// at its end, or its home marker.
void drawTrack(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
               LabelBoard& labels);
// Range rings and compass ticks around the own boat.
void drawOwnRose(platform::Image& dst, const sim::World& w, const cam& c, const Text& text,
                 LabelBoard& labels);

// Everything the painters of one chart frame draw with.
struct chartFrame {
  platform::Image& dst;
  const sim::World& w;
  const cam& c;
  const Text& text;
  int tick;            // updates since boot
  LabelBoard& labels;  // the symbols' labels, thinned to keep clear of each other
};

// Entity painters, at the entity's projected position.
void drawShip(const chartFrame& f, const sim::Entity& e, platform::Color fill, bool warship,
              platform::Color deck);
void drawSub(const chartFrame& f, const sim::Entity& e);
void drawTorpedo(const chartFrame& f, const sim::Entity& e);
// An enemy torpedo: a red dot and wake inside red rings that pulse outward,
// at every zoom.
void drawInboundTorpedo(const chartFrame& f, const sim::Entity& e);
void drawDecoy(const chartFrame& f, const sim::Entity& e);
void drawMissile(const chartFrame& f, const sim::Entity& e);
void drawOTH(const chartFrame& f, const sim::Entity& e);
void drawTacNuke(const chartFrame& f, const sim::Entity& e);
void drawICBM(const chartFrame& f, const sim::Entity& e);
void drawInterceptor(const chartFrame& f, const sim::Entity& e);
void drawEnemyDrone(const chartFrame& f, const sim::Entity& e);
void drawOverwatchNode(const chartFrame& f, const sim::Entity& e);
void drawDC(const chartFrame& f, const sim::Entity& e);
void drawDebris(const chartFrame& f, const sim::Entity& e);
void drawMast(const chartFrame& f, const sim::Entity& e);
void drawTowedArray(const chartFrame& f, const sim::Entity& e);
void drawWorldDot(const chartFrame& f, const sim::Entity& e);
// The full symbol of an entity, by its kind.
void drawSymbol(const chartFrame& f, const sim::Entity& e);
void plotHullLabel(const chartFrame& f, const sim::Entity& e, const sim::Contact* c);
// A translucent ghost hull at a lost contact's dead-reckoned position.
void drawBlindContact(const chartFrame& f, const sim::Contact& c);

}  // namespace game
