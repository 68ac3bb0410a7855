/*
 * Edits the patrol route on the route chart and draws route and base marks over any chart.
 * RoutePlanner::update turns each frame's input into actions: framing when no window exists, arrow
 * panning, Backspace deletion, and a press, drag and release gesture that selects, moves, inserts
 * or appends pins in w.Route. routeC and routeSpan set the planner's camera, which maps clicks to
 * chart positions; routeSel and routeGrab index pins and must be shifted whenever pins are
 * inserted or erased. drawChartMarks paints everything, taking each label's box on the chart's
 * LabelBoard so later labels step aside.
 */
#include "game/routeview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/format.h"
#include "game/palette.h"
#include "game/view.h"
#include "sim/bases.h"
#include "sim/fire.h"

namespace game {

using platform::Color;
using platform::Key;

namespace {

constexpr double kMinFrame = 30000;        // a framed route chart spans at least this, m
constexpr double kFrameMargin = 2.8;       // framed span over the route's extent
// Four pixels: a press moved 3 and 3 (18 squared) drags, one moved 2 and 3 (13) is still a click.
constexpr double kDragPx2 = 16;            // squared pixels a press moves before it drags
constexpr double kHitPx = 12;              // a waypoint answers clicks this close, px
constexpr double kLabelSpan = 1500000;     // base names show on charts narrower than this, m
constexpr double kDash = 6, kDashGap = 4;  // route legs, px
constexpr double kLegWidth = 1.2, kActiveLegWidth = 1.6;
constexpr double kPinHalf = 3;  // half the side of a pin's square, px
// A pin this close to the last one marked adds nothing to its square worth a
// fill, nor a leg this short on the chart a dash of its own.
constexpr double kPinMergePx = 2;

constexpr Color kHostileBase{255, 70, 70, 255};
constexpr Color kDeadFriendly{90, 120, 140, 255};
constexpr Color kDeadHostile{140, 90, 90, 255};
constexpr Color kMoorAtBase{110, 235, 255, 170};
constexpr Color kMoorAway{80, 200, 240, 70};
constexpr Color kAimRing{255, 176, 60, 220};
constexpr Color kICBMAimColour{255, 176, 60, 210};
constexpr Color kLeg{255, 210, 90, 220};
constexpr Color kPilotOnFill{12, 48, 40, 230};
constexpr Color kPilotOffFill{16, 28, 36, 230};

bool outside(const cam& c, double x, double y, double margin) {
  return x < c.vx0 - margin || x > c.vx0 + c.vw + margin || y < c.vy0 - margin ||
         y > c.vy0 + c.vh + margin;
}

bool fits(const LabelBoard& board, const platform::Box& box, const platform::Box& bounds) {
  return inside(bounds, box) && board.fits(box);
}

std::string legETAText(const sim::World& w, double metres) {
  double flank = w.FlankMPS();
  return flank > 0 ? fmtLegETA(metres / flank) : "—";
}

void clampLeg(sim::World& w) {
  int last = std::max(0, static_cast<int>(w.Route.size()) - 1);
  w.RouteLeg = std::clamp(w.RouteLeg, 0, last);
}

screenBox chartBox(const cam& c) {
  return {c.vx0, c.vy0, c.vx0 + c.vw, c.vy0 + c.vh};
}

// A filled square of the half side about (x, y), for one fill with the others.
void addSquare(polySet& out, double x, double y, double half) {
  // Four corners as eight coordinates, then the new end offset, which closes this square as its
  // own contour of the set.
  out.xy.insert(out.xy.end(),
                {x - half, y - half, x + half, y - half, x + half, y + half, x - half, y + half});
  out.ends.push_back(out.xy.size());
}

bool onPilotButton(double x, double y) {
  return x >= kPilotX && x <= kPilotX + kPilotW && y >= kPilotY && y <= kPilotY + kPilotH;
}

}  // namespace

void togglePilot(sim::World& w) {
  w.RouteOn = !w.RouteOn;
  // Turning the pilot on past the last leg restarts it at the first: with three pins and RouteLeg
  // 3 it becomes 0.
  if (w.RouteOn && w.RouteLeg >= static_cast<int>(w.Route.size())) w.RouteLeg = 0;
}

// Everything the route marks of one chart frame are painted with.
struct marksFrame {
  platform::Image& dst;
  const sim::World& w;
  const cam& c;
  const Text& text;
  platform::Box bounds;  // every label keeps inside
  LabelBoard& labels;    // the chart's labels of this frame
};

namespace {

// The label at the free row nearest (x, y), held on the chart's board.
void drawChartLabel(const marksFrame& f, std::string_view label, Color col, double x, double y,
                    double scale) {
  // The box is measured at the wished spot, moved to a free row, then taken on the board so later
  // labels this frame avoid it.
  const platform::Box want = textBox(f.text, label, x, y, scale);
  const double w = want.x1 - want.x0, h = want.y1 - want.y0;
  sim::Vec2 at = chartLabelAt(f.labels, x, y, w, h, f.bounds);
  f.text.top(f.dst, label, col, at.X, at.Y, scale);
  f.labels.take({at.X, at.Y, at.X + w, at.Y + h});
}

void drawICBMAim(const marksFrame& f) {
  const sim::World& w = f.w;
  const cam& c = f.c;
  if (!w.ICBMAimSet) return;
  double x = c.px(w.ICBMAim.X), y = c.py(w.ICBMAim.Y);
  if (outside(c, x, y, 40)) return;
  // The objective radius times the scale; the ring needs 4 px, but the name and radius show
  // whenever the aim is within 40 px of the view.
  double r = sim::kObjectiveRadius * c.z;
  if (r >= 4) f.dst.strokeCircle(x, y, r, 1.5, kICBMAimColour);
  const char* name = w.ICBMAimName.empty() ? "AREA" : w.ICBMAimName.c_str();
  f.text.top(f.dst, format("%s  %.0fm", name, sim::kObjectiveRadius), kICBMAimColour, x + 8, y - 14,
             0.85);
}

void drawPilotButton(platform::Image& dst, const sim::World& w, const Text& text) {
  const platform::Box strip = routeHelpBox();
  dst.fillRect(strip.x0, strip.y0, strip.x1 - strip.x0, strip.y1 - strip.y0, palette::plate);
  bool on = w.RouteOn;
  Color ink = on ? palette::cyan : palette::dim;
  dst.fillRect(kPilotX, kPilotY, kPilotW, kPilotH, on ? kPilotOnFill : kPilotOffFill);
  dst.strokeRect(kPilotX, kPilotY, kPilotW, kPilotH, 1, ink);
  text.top(dst, on ? "PILOT ON" : "PILOT OFF", ink, kPilotX + 8, kPilotY + 3, 0.95);
  double metres = routeMetres(&w);
  std::string help = fmtKM(metres) + "  " + legETAText(w, metres) +
                     "   CLICK EMPTY ADD  ·  CLICK POINT SELECT  ·  DRAG MOVE  ·  CLICK LEG "
                     "INSERT  ·  BACKSPACE DEL  ·  SHIFT+BACKSPACE CLEAR  ·  P PILOT";
  text.top(dst, help, palette::dim, kPilotX, kPilotY + 22, 0.78);
}

}  // namespace

platform::Box routeHelpBox() {
  constexpr double kHelpBottom = kPilotY + 34, kRight = 1018;
  return {kPilotX - 3, kPilotY - 2, kRight, kHelpBottom};
}

segPoint segClosest(sim::Vec2 a, sim::Vec2 b, sim::Vec2 p) {
  sim::Vec2 d = sim::EastNorth(a, b), ap = sim::EastNorth(a, p);
  double len2 = d.X * d.X + d.Y * d.Y;
  // t is p's projection along the leg, clamped to its ends; a leg of 1 m or less counts as the
  // point a. With b 1000 m east of a and p 300 m east, 50 m north, t is 0.3 and the distance 50 m.
  double t = len2 <= 1 ? 0 : std::clamp((ap.X * d.X + ap.Y * d.Y) / len2, 0.0, 1.0);
  sim::Vec2 q = sim::Shift(a, t * d.X, t * d.Y);
  return {q, sim::Dist(p, q), t};
}

baseFix nearestBase(double lon, double lat, double limit) {
  baseFix best;
  double bestD = limit;
  for (const sim::Base& b : sim::BaseTable()) {
    double d = sim::Dist({lon, lat}, b.Pos);
    // Only a base strictly closer than the best so far replaces it, so the limit itself excludes
    // and an earlier base wins a tie.
    if (d >= bestD) continue;
    bestD = d;
    best = {true, b.Pos.X, b.Pos.Y};
  }
  return best;
}

double snapMetres(double z) {
  constexpr double kSnapM = 800, kSnapPx = 18;
  // The larger of 800 m and 18 px on the ground: at 0.01 px/m that is 1800 m, at 0.1 px/m it is
  // 800 m.
  return std::max(kSnapM, kSnapPx / z);
}

double routeMetres(const sim::World* w) {
  if (w == nullptr || w->Player == nullptr || w->Route.empty()) return 0;
  double sum = 0;
  sim::Vec2 from = w->Player->Pos;
  for (sim::Vec2 p : w->Route) sum += sim::Dist(from, p), from = p;
  return sum;
}

std::string fmtKM(double metres) {
  double km = metres / 1000;
  // 12345 m gives "12 KM", 2345 m gives "2.3 KM".
  return km >= 10 ? format("%.0f KM", std::round(km)) : format("%.1f KM", km);
}

std::string fmtLegETA(double seconds) {
  // Rounded to whole minutes and never below zero: 600 s gives "10m", 3900 s gives 65 minutes, "1h
  // 05m".
  int m = std::max(0, static_cast<int>(std::lround(seconds / 60)));
  return m >= 60 ? format("%dh %02dm", m / 60, m % 60) : format("%.0fm", static_cast<double>(m));
}

sim::Vec2 chartLabelAt(const LabelBoard& board, double x, double y, double w, double h,
                       const platform::Box& bounds) {
  // x is clamped right first and left last, so a label wider than the bounds sits at their left
  // edge.
  if (x + w > bounds.x1) x = bounds.x1 - w;
  if (x < bounds.x0) x = bounds.x0;
  auto at = [&](double yy) { return platform::Box{x, yy, x + w, yy + h}; };
  // Rows are the label's height plus 2 px: with h 10 it tries y, then y+12 to y+60, then y-12 to
  // y-48; if none is free it keeps y held within the bounds and overlaps.
  constexpr int kBelow = 5, kAbove = 4;
  double rowH = h + 2;
  if (fits(board, at(y), bounds)) return {x, y};
  for (int k = 1; k <= kBelow; ++k)
    if (fits(board, at(y + k * rowH), bounds)) return {x, y + k * rowH};
  for (int k = 1; k <= kAbove; ++k)
    if (fits(board, at(y - k * rowH), bounds)) return {x, y - k * rowH};
  if (y + h > bounds.y1) y = bounds.y1 - h;
  if (y < bounds.y0) y = bounds.y0;
  return {x, y};
}

bool routeHasRoom(const sim::World& w) {
  return w.Route.size() < sim::kMaxRoutePins;
}

void RoutePlanner::reset() {
  shoals = {};
  routeSpan = 0;
  routeSel = -1;
  routeGrab = -1;
}

std::optional<chartWindow> RoutePlanner::framing() const {
  if (routeSpan < kMinSpan) return std::nullopt;
  return chartWindow{routeC, routeSpan};
}

cam RoutePlanner::camera(const sim::World& w) const {
  chartWindow view =
      framing().value_or(chartWindow{w.Player ? w.Player->Pos : sim::Vec2{}, kDefaultSpan});
  return {
      view.centre.X, view.centre.Y, kChartW / view.span, kChartX, kChartW, kChartY, kChartH, 0, 0};
}

void RoutePlanner::frame(const sim::World& w) {
  if (w.Player == nullptr) return;
  sim::Vec2 boat = w.Player->Pos, centre = boat;
  double extent = 0;
  if (!w.Route.empty()) {
    sim::Vec2 d = sim::EastNorth(boat, w.Route.back());
    // The centre is halfway from the boat to the last pin. With that pin 20 km away and every pin
    // within 20 km of the centre, the span is 2.8 × 20000 = 56000 m; an empty route gets the 30000
    // m minimum.
    centre = sim::Shift(boat, d.X / 2, d.Y / 2);
    extent = sim::Dist(boat, w.Route.back());
  }
  for (sim::Vec2 p : w.Route) extent = std::max(extent, sim::Dist(centre, p));
  routeSpan = std::clamp(kFrameMargin * extent, kMinFrame, kMaxSpan);
  routeC = centre;
}

bool RoutePlanner::update(sim::World& w, const platform::InputState& in) {
  if (routeSpan < kMinSpan) frame(w);
  panByArrows(in);
  if (in.just(Key::Backspace)) erase(w, in.shift());
  // The cursor as whole pixels, like the press point.
  double x = std::trunc(in.mouseX), y = std::trunc(in.mouseY);
  if (in.mouseLeftJustPressed && cursorInGame(in)) press(w, x, y);
  if (!routePress) return false;
  if (in.mouseLeft) {
    dragRoute(w, x, y);
    return false;
  }
  // True only when a click asked for a new pin and the route had no room for it.
  return !release(w, x, y);
}

void RoutePlanner::panByArrows(const platform::InputState& in) {
  // Each frame a key is held moves the centre a 160th of the span, at least 15 m: 350 m on a 56000
  // m chart.
  double step = std::max(15.0, routeSpan / 160);
  if (in.pressed(Key::Left)) routeC = sim::Shift(routeC, -step, 0);
  if (in.pressed(Key::Right)) routeC = sim::Shift(routeC, step, 0);
  if (in.pressed(Key::Up)) routeC = sim::Shift(routeC, 0, step);
  if (in.pressed(Key::Down)) routeC = sim::Shift(routeC, 0, -step);
}

void RoutePlanner::erase(sim::World& w, bool wholeRoute) {
  // Without Shift and with a pin selected only that pin goes; otherwise, Backspace with nothing
  // selected included, the whole route is cleared and the pilot turned off.
  if (!wholeRoute && routeSel >= 0) {
    deleteSelectedWaypoint(w);
    return;
  }
  w.Route.clear();
  w.RouteOn = false;
  w.RouteLeg = 0;
  routeSel = routeGrab = -1;
}

void RoutePlanner::press(sim::World& w, double x, double y) {
  // The pilot button toggles only when there are pins, and a press on it never starts a gesture.
  if (onPilotButton(x, y)) {
    if (!w.Route.empty()) togglePilot(w);
    return;
  }
  routePress = true;
  routePressX = static_cast<int>(x), routePressY = static_cast<int>(y);
  routeDragging = false;
  routeGrab = waypointAt(w, x, y);
  if (routeGrab >= 0) routeSel = routeGrab;
}

bool RoutePlanner::release(sim::World& w, double x, double y) {
  bool room = true;
  // Only a click that neither dragged nor grabbed a pin adds one: on a leg it inserts there, else
  // it appends, snapped to a near base; a full route adds nothing.
  if (!routeDragging && routeGrab < 0) {
    room = routeHasRoom(w);
    if (room && !insertRouteLeg(w, x, y)) appendRoutePoint(w, x, y);
  }
  clearGesture();
  return room;
}

void RoutePlanner::clearGesture() {
  routePress = false;
  routeDragging = false;
  routeGrab = -1;
}

void RoutePlanner::dragRoute(sim::World& w, double x, double y) {
  double dx = x - routePressX, dy = y - routePressY;
  if (dx * dx + dy * dy > kDragPx2) routeDragging = true;
  const cam c = camera(w);
  // Nothing moves before the 4 px threshold; after it a grabbed pin follows the cursor.
  if (!routeDragging || c.z <= 0) return;
  if (routeGrab >= 0 && routeGrab < static_cast<int>(w.Route.size())) {
    w.Route[routeGrab] = chartCursor(x, y, c);
    return;
  }
  // With no pin grabbed the drag pans at the chart's scale, and the press point is reset so each
  // frame applies only the new motion.
  routeC = sim::Shift(routeC, -dx / c.z, dy / c.z);
  routePressX = static_cast<int>(x), routePressY = static_cast<int>(y);
}

int RoutePlanner::waypointAt(const sim::World& w, double x, double y) const {
  const cam c = camera(w);
  if (c.z <= 0) return -1;
  sim::Vec2 g = chartCursor(x, y, c);
  double snap = snapMetres(c.z), bestPx = std::numeric_limits<double>::infinity();
  int best = -1;
  for (int i = 0; i < static_cast<int>(w.Route.size()); ++i) {
    sim::Vec2 p = w.Route[i];
    double px = std::hypot(c.px(p.X) - x, c.py(p.Y) - y);
    // A pin answers within 12 px on screen or within the snap distance on the ground; among those
    // the nearest in pixels wins.
    if (px > kHitPx && sim::Dist(g, p) >= snap) continue;
    if (px < bestPx) bestPx = px, best = i;
  }
  return best;
}

bool RoutePlanner::insertRouteLeg(sim::World& w, double x, double y) {
  const cam c = camera(w);
  if (w.Player == nullptr || w.Route.empty() || c.z <= 0) return false;
  sim::Vec2 g = chartCursor(x, y, c);
  double best = snapMetres(c.z);
  // A click this near a base is no insertion, so the append that follows snaps it to the base.
  if (nearestBase(g.X, g.Y, best).found) return false;
  int leg = -1;
  sim::Vec2 at;
  sim::Vec2 from = w.Player->Pos;
  for (int i = 0; i < static_cast<int>(w.Route.size()); ++i) {
    segPoint s = segClosest(from, w.Route[i], g);
    // Only a leg's interior counts, not its ends; leg i runs from pin i-1, or the boat for i 0, to
    // pin i.
    if (s.t > 0 && s.t < 1 && s.dist < best) best = s.dist, leg = i, at = s.q;
    from = w.Route[i];
  }
  if (leg < 0) return false;
  // The new pin goes before pin leg. With pins A, B, C and RouteLeg 2 toward C, inserting on leg 1
  // gives RouteLeg 3, still toward C; inserting on the active leg itself shortens it to end at the
  // new pin.
  w.Route.insert(w.Route.begin() + leg, at);
  if (leg < w.RouteLeg) ++w.RouteLeg;
  clampLeg(w);
  routeSel = leg;
  return true;
}

void RoutePlanner::appendRoutePoint(sim::World& w, double x, double y) const {
  const cam c = camera(w);
  if (c.z <= 0) return;
  sim::Vec2 g = chartCursor(x, y, c);
  baseFix b = nearestBase(g.X, g.Y, snapMetres(c.z));
  w.Route.push_back(b.found ? sim::Vec2{b.lon, b.lat} : g);
}

void RoutePlanner::deleteSelectedWaypoint(sim::World& w) {
  int sel = routeSel;
  routeSel = -1;
  if (sel < 0 || sel >= static_cast<int>(w.Route.size())) return;
  w.Route.erase(w.Route.begin() + sel);
  // With RouteLeg 3, erasing pin 1 makes it 2; erasing the active leg's own pin keeps the index,
  // so the leg now ends at the next pin, clamped when none follows.
  if (sel < w.RouteLeg) --w.RouteLeg;
  if (routeGrab == sel)
    routeGrab = -1;
  else if (routeGrab > sel)
    --routeGrab;
  clampLeg(w);
  if (w.Route.empty()) {
    w.RouteOn = false;
    w.RouteLeg = 0;
    routeGrab = -1;
  }
}

void RoutePlanner::drawBaseMarks(const marksFrame& f) {
  const sim::World& w = f.w;
  const cam& c = f.c;
  std::span<const sim::Base> table = sim::BaseTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const sim::Base& b = table[i];
    double x = c.px(b.Pos.X), y = c.py(b.Pos.Y);
    if (outside(c, x, y, 20)) continue;
    // BaseDead may be shorter than the base table; bases beyond it count as alive.
    bool dead = i < w.BaseDead.size() && w.BaseDead[i];
    Color col = b.Friendly ? palette::cyan : kHostileBase;
    if (dead) col = b.Friendly ? kDeadFriendly : kDeadHostile;
    // A mooring ring only for a living friendly base in a campaign, stroked from 4 px and labelled
    // MOOR from 18 px.
    if (b.Friendly && w.CampaignOn && !dead) {
      double r = sim::kMooringRadius * c.z;
      Color ring = w.AtBase ? kMoorAtBase : kMoorAway;
      if (r >= 4) f.dst.strokeCircle(x, y, r, 1, ring);
      if (r >= 18) f.text.top(f.dst, "MOOR", ring, x - 16, y - r - 11, 0.75);
    }
    if (b.Afloat == 1)
      f.dst.strokeCircle(x, y, 5, 1.5, col);
    else
      f.dst.strokeRect(x - 4, y - 4, 8, 8, 1.5, col, true);
    if (dead) {
      f.dst.line(x - 6, y - 6, x + 6, y + 6, 1.5, col, true);
      f.dst.line(x - 6, y + 6, x + 6, y - 6, 1.5, col, true);
    }
    // The aim ring marks the aimed base only while sim::kSlotTacNuke is the selected weapon.
    if (static_cast<int>(i) == w.BaseAim && w.SelWeapon == sim::kSlotTacNuke && !dead)
      f.dst.strokeCircle(x, y, 11, 1.5, kAimRing);
    if (c.vw / c.z < kLabelSpan) {
      std::string name(b.Name);
      if (dead) name += " DESTROYED";
      drawChartLabel(f, name, col, x + 8, y - 6, 0.85);
    }
  }
}

// Every leg's dashes and every pin are gathered for one fill each, and only
// where they reach the chart, so a route of a thousand ocean legs costs the
// frame a handful of fills rather than a stroke per dash; pins crowded into
// one spot are marked once.
void RoutePlanner::drawRouteLegs(const marksFrame& f, bool routeView) {
  ink.dashes = 0;
  // In the route view only the first leg is inked here, the rest lying in the still backdrop;
  // other charts ink every leg.
  inkLegs(f.dst, f.w, f.c, 0, routeView ? 1 : static_cast<int>(f.w.Route.size()));
  drawLegLabels(f);
  drawSelection(f);
}

void RoutePlanner::drawStillLegs(platform::Image& dst, const sim::World& w, const cam& c) {
  if (w.Route.size() > 1 && c.z > 0) inkLegs(dst, w, c, 1, static_cast<int>(w.Route.size()));
}

std::uint64_t RoutePlanner::stillLegsVersion(const sim::World& w) {
  stillLegs::shows& inked = still.inked;
  // Compared in place: a frame that changes nothing copies nothing.
  const auto shoal = [&](std::size_t j) {
    return shoals.shallow(static_cast<int>(j), w.Route[j - 1], w.Route[j]);
  };
  // Shoal flags are compared for legs from 1 on only, the first leg being drawn live; any change
  // refills the cache and bumps the version.
  bool same = inked.pilot == w.RouteOn && inked.activeLeg == w.RouteLeg &&
              inked.selected == routeSel && inked.pins == w.Route;
  for (std::size_t j = 1; same && j < w.Route.size(); ++j) same = inked.shoal[j - 1] == shoal(j);
  if (same) return still.version;
  inked = {w.RouteOn, w.RouteLeg, routeSel, w.Route, {}};
  for (std::size_t j = 1; j < w.Route.size(); ++j) inked.shoal.push_back(shoal(j));
  return ++still.version;
}

void RoutePlanner::inkLegs(platform::Image& dst, const sim::World& w, const cam& c, int first,
                           int last) {
  const screenBox chart = chartBox(c);
  ink.clearShapes();
  Color activeCol = palette::white;
  double markX = std::numeric_limits<double>::infinity(), markY = markX;  // the last pin marked
  sim::Vec2 from = first == 0 ? w.Player->Pos : w.Route[first - 1];
  // Where the dashes reached: legs shorter on the chart than a pin's crowding
  // distance join the next, so a chain of them is dashed as one line.
  double inkX = c.px(from.X), inkY = c.py(from.Y);
  for (int j = first; j < last; ++j) {
    sim::Vec2 to = w.Route[j];
    bool active = w.RouteOn && j == w.RouteLeg;
    bool shoal = shoals.shallow(j, from, to);
    // The active leg's fill turns red when shoals.shallow reports it; other shallow legs go to the
    // shoal set.
    if (active && shoal) activeCol = palette::red;
    double x2 = c.px(to.X), y2 = c.py(to.Y);
    if (lonJump(c.x, from.X, to.X)) {
      inkX = x2, inkY = y2;
    } else if (std::hypot(x2 - inkX, y2 - inkY) >= kPinMergePx) {
      polySet& dashes = active ? ink.active : shoal ? ink.shoal : ink.plain;
      ink.dashes += addDashes(dashes, chart, inkX, inkY, x2, y2, kDash, kDashGap,
                              active ? kActiveLegWidth : kLegWidth);
      inkX = x2, inkY = y2;
    }
    bool marked = std::abs(x2 - markX) < kPinMergePx && std::abs(y2 - markY) < kPinMergePx;
    // No square for the selected pin, which drawSelection marks, for one within 2 px of the last
    // square, or for one more than 3 px off the view.
    if (j != routeSel && !marked && !outside(c, x2, y2, kPinHalf)) {
      addSquare(ink.pins, x2, y2, kPinHalf);
      markX = x2, markY = y2;
    }
    from = to;
  }
  dst.fillContours(ink.plain.xy, ink.plain.ends, kLeg, true);
  dst.fillContours(ink.shoal.xy, ink.shoal.ends, palette::red, true);
  dst.fillContours(ink.active.xy, ink.active.ends, activeCol, true);
  dst.fillContours(ink.pins.xy, ink.pins.ends, kLeg, true);
}

void RoutePlanner::drawSelection(const marksFrame& f) const {
  const sim::World& w = f.w;
  if (routeSel < 0 || routeSel >= static_cast<int>(w.Route.size())) return;
  sim::Vec2 p = w.Route[routeSel];
  double x = f.c.px(p.X), y = f.c.py(p.Y);
  f.dst.fillRect(x - 5, y - 5, 10, 10, palette::white, true);
  f.dst.strokeRect(x - 6, y - 6, 12, 12, 1.2, palette::amber, true);
}

// Once the chart's board holds all the labels a frame sets, or the chart
// shows more legs than anyone reads labels of, later legs go without, as
// crowded symbols do.
void RoutePlanner::drawLegLabels(const marksFrame& f) {
  constexpr int kMaxLegLabels = 32;
  const sim::World& w = f.w;
  sim::Vec2 from = w.Player->Pos;
  int labelled = 0;
  for (int j = 0;
       j < static_cast<int>(w.Route.size()) && labelled < kMaxLegLabels && !f.labels.full(); ++j) {
    sim::Vec2 to = w.Route[j];
    bool active = w.RouteOn && j == w.RouteLeg;
    Color col = shoals.shallow(j, from, to) ? palette::red : active ? palette::white : kLeg;
    if (!lonJump(f.c.x, from.X, to.X) && drawLegLabel(f, from, to, col)) ++labelled;
    from = to;
  }
}

// Length, course and time of a leg at its middle, held inside the chart when
// the middle is off it. A leg wholly off the chart has no label, nor has one
// that the pins' marks cover: a thousand such labels would only pile up.
bool RoutePlanner::drawLegLabel(const marksFrame& f, sim::Vec2 from, sim::Vec2 to, Color col) {
  const cam& c = f.c;
  double x1 = c.px(from.X), y1 = c.py(from.Y), dx = c.px(to.X) - x1, dy = c.py(to.Y) - y1;
  double t0 = 0, t1 = 0;
  // A leg under 6 px on screen, the pin square's side, or one that clipToBox finds no part of
  // within the chart, gets no label.
  if (std::hypot(dx, dy) < 2 * kPinHalf || !clipToBox(x1, y1, dx, dy, chartBox(c), t0, t1))
    return false;
  sim::Vec2 mid = sim::Approach(from, to, 0.5);
  double len = sim::Dist(from, to);
  // The course is 90 minus Aim in degrees; the added 720 keeps fmod's argument positive, so Aim 0
  // gives 090 and Aim π gives 270.
  double course = std::fmod(90 - sim::Aim(from, to) * 180 / sim::kPi + 720, 360);
  std::string label = format("%s  %03d  %s", fmtKM(len).c_str(), static_cast<int>(course),
                             legETAText(f.w, len).c_str());
  drawChartLabel(f, label, col, c.px(mid.X) + 6, c.py(mid.Y) - 10, 0.75);
  return true;
}

void RoutePlanner::drawChartMarks(platform::Image& dst, const sim::World& w, const cam& c,
                                  const Text& text, bool routeView, LabelBoard& chartSet) {
  if (c.z <= 0) return;
  const marksFrame f{
      dst,
      w,
      c,
      text,
      {c.vx0 + 4, c.vy0 + (routeView ? 90 : 92), c.vx0 + c.vw - 4, c.vy0 + c.vh - 22},
      chartSet};
  drawBaseMarks(f);
  drawICBMAim(f);
  if (w.Player != nullptr && !w.Route.empty()) drawRouteLegs(f, routeView);
  if (routeView) drawPilotButton(dst, w, text);
}

}  // namespace game
