/*
 * Holds the table that dispatches each view by its number, with one row per view of a name, a
 * chart flag and optional calls. Rows for instruments and optics come from templates keyed on a
 * member of Views, so each row's captureless lambdas still fit the plain function pointers a
 * ViewEntry holds. The tactical row turns a chart click into either a weapon hook or a
 * designation.
 */
#include "game/views.h"

#include <array>
#include <cmath>

#include "game/game.h"

namespace game {

namespace {

// Zooming multiplies the span by pow(1.55, -steps): one step in divides it by 1.55, two steps by
// about 2.40, and one step out multiplies it by 1.55.
constexpr double kSpanStep = 1.55;  // the chart span's factor per zoom step

// A chart span changes by a factor; an unset span starts from the default.
void zoomBy(double& span, double factor) {
  // A span of 0 would stay 0 when multiplied and be pinned at kMinSpan, so an unset span starts
  // from the default before the factor applies.
  if (span < kMinSpan) span = kDefaultSpan;
  span = std::clamp(span * factor, kMinSpan, kMaxSpan);
}

// An instrument: its display steps once an update and is painted every frame.
template <auto member>
constexpr ViewEntry instrument(std::string_view name) {
  // The member pointer is a template argument rather than a capture, which lets each lambda
  // convert to a function pointer.
  return {.name = name,
          .advance = [](Game& g, const sim::World& w,
                        const FrameCtx& ctx) { (g.views.*member).advance(w, ctx); },
          .draw = [](const Game& g, platform::Image& dst, const sim::World& w,
                     const FrameCtx& ctx) { (g.views.*member).draw(dst, w, ctx); }};
}

// The periscope and the weapon camera, which share the thermal imager.
template <auto member>
void advanceOptics(Game& g, const sim::World& w, const FrameCtx& ctx) {
  (g.views.*member).advance(w, ctx, g.views.imager);
}
// Drawing reads the shared imager through a const Game, while advancing may change it.
template <auto member>
void drawOptics(const Game& g, platform::Image& dst, const sim::World& w, const FrameCtx& ctx) {
  (g.views.*member).draw(dst, w, ctx, g.views.imager);
}

// Hooking is tried first, so a click that lands near a weapon switches to the camera and is never
// also taken as a designation.
const ViewEntry kTactical{
    .name = "TACTICAL",
    .showsChart = true,
    .zoom = [](Game& g, double steps) { zoomBy(g.chart.viewSpan, std::pow(kSpanStep, -steps)); },
    .order =
        [](Game& g, sim::World& w) {
          // A replay rides the weapons but gives no orders.
          if (g.views.weaponCam.hookAt(w, g.chart.cam, g.in))
            g.viewMode = kViewWeaponCam;
          else if (!g.replay.loaded())
            g.chart.designateClick(w, g.in);
        },
};

// viewEntry indexes this array by view number, so a row's position is its view's number.
const std::array<ViewEntry, kViews> kTable{{
    kTactical,
    instrument<&Views::sonar>("SONAR"),
    {.name = "3D SONAR",
     .draw = [](const Game&, platform::Image& dst, const sim::World& w,
                const FrameCtx& ctx) { drawSonar3D(dst, w, ctx); }},
    instrument<&Views::rf>("RF / SIGINT"),
    {.name = "ROUTE",
     .showsChart = true,
     .zoom = [](Game& g,
                double steps) { zoomBy(g.views.route.routeSpan, std::pow(kSpanStep, -steps)); },
     .enter =
         [](Game& g) {
           // Without a world, entering leaves the route's framing as it was.
           if (g.world) g.views.route.frame(*g.world);
         },
     .order =
         [](Game& g, sim::World& w) {
           if (g.replay.loaded()) return;  // the route is the recording's
           // The banner shows only when the planner's update returns true.
           if (g.views.route.update(w, g.in)) g.feedback.setBanner(kRouteFullBanner);
         }},
    {.name = "PERISCOPE",
     .zoom = [](Game& g, double steps) { g.views.periscope.zoom(steps); },
     .enter = [](Game& g) { g.views.periscope.reset(); },
     // In a replay the glass searches but designates nothing.
     .input =
         [](Game& g) {
           // A null world lets the periscope search while giving it nothing to designate on.
           g.views.periscope.update(g.in, g.replay.loaded() ? nullptr : g.world.get());
         },
     .order =
         [](Game& g, sim::World&) {
           // The imager is shared, so a palette picked here also holds in the weapon camera.
           if (g.in.just(platform::Key::N)) g.views.imager.nextPalette();
         },
     .advance = advanceOptics<&Views::periscope>,
     .draw = drawOptics<&Views::periscope>},
    instrument<&Views::bottom>("BOTTOM SCAN"),
    instrument<&Views::cscope>("C-SCOPE"),
    instrument<&Views::ascope>("A-SCOPE"),
    instrument<&Views::lofar>("LOFAR"),
    {.name = "WEAPON CAM",
     .zoom = [](Game& g, double steps) { g.views.weaponCam.zoom(steps); },
     .enter = [](Game& g) { g.views.weaponCam.hookNewest(g.world.get()); },
     .follow = [](Game& g) { g.followWeaponCam(); },
     .advance = advanceOptics<&Views::weaponCam>,
     .draw = drawOptics<&Views::weaponCam>},
}};

}  // namespace

void Views::reset() {
  route.reset();
  sonar.reset();
  rf.reset();
  lofar.reset();
  bottom.reset();
  weaponCam.reset();
}

// Any out-of-range number, such as -1 or kViews, falls back to the tactical row.
const ViewEntry& viewEntry(int view) {
  return view >= 0 && view < kViews ? kTable[view] : kTable[kViewTactical];
}

std::string_view viewName(int view) {
  return viewEntry(view).name;
}

}  // namespace game
