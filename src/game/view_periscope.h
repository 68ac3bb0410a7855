// The thermal periscope (view 5) and its optics: field of view, the rolling
// horizon, the contacts in the glass and their click targets.
#pragma once

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "game/view.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace game {

// Contacts farther than this are beyond the glass, metres.
inline constexpr double kPeriVisM = 34000;
// At or above this depth the glass breaks the surface, metres.
inline constexpr double kPeriDepthM = 11;

// One contact in the glass this frame.
struct periVis {
  const sim::Contact* ct = nullptr;
  double sx = 0;   // screen x
  double rng = 0;  // metres from the own boat
  double dir = 0;  // mathematical direction from the boat, radians
  platform::Color col;
  double scale = 0;  // nearness 0..1
};

// One click target, edges inclusive.
struct periHit {
  int id = 0;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// One tick of the bearing reticle.
struct periBearingTick {
  double sx = 0;
  int deg = 0;  // compass degrees 0..359
  bool major = false;
};
// The whole-degree ticks across the field about the look; refills out.
void periBearingTicks(double fov, double look, std::vector<periBearingTick>& out);

// An angle into (-pi, pi].
double wrapPI(double a);
// Field of view in radians at a magnification: 150 degrees at 1x.
double periFOV(double zoom);

// The horizon rolls slowly, up to half a degree, about the view's centre.
struct periHorizon {
  double tilt = 0;  // tangent of the roll
  explicit periHorizon(int tick);
  double operator()(double x) const { return 390.6 + (x - 640) * tilt; }
};

// Contact ID of the box under the point whose centre is nearest, or -1.
int pickPeriHit(std::span<const periHit> hits, double x, double y);
// The contacts in the glass, nearest first; refills out.
void periVisible(const sim::World& w, double vx0, double vw, double fov, double look,
                 std::vector<periVis>& out);
// The click targets of the designatable contacts; refills out.
void periHitsFor(std::span<const periVis> vis, const periHorizon& horizon,
                 std::vector<periHit>& out);
// Why the glass is empty; empty when something is in view.
std::string_view periGlassNote(const sim::World* w, double look, double fov);

struct ThermalImager;

// The periscope: where it looks and how far it magnifies, the drag of the
// glass, and this frame's contacts in it, their click targets and the
// bearing ticks over them.
struct PeriscopeView {
  double periScan = 0;  // look off the bow, radians, (-pi, pi]
  double periZoom = 1;  // magnification 1..6
  bool periDragging = false;
  int periPrevX = 0, periPressX = 0, periPressY = 0;
  bool periMoved = false;  // the press strayed: a drag, not a click
  std::vector<periVis> periVisList;
  std::vector<periHit> periHits;
  std::vector<periBearingTick> periTicks;

  // Entering the view: look over the bow at 1x, nothing to click yet.
  void reset();
  // The wheel or the +/- keys: steps of 1.3x, held within 1x..6x.
  void zoom(double steps);
  // A drag turns the glass; a press let go where it began designates the
  // contact under it in the world, when there is one.
  void update(const platform::InputState& in, sim::World* w);
  // This frame's contacts, click targets, ticks and the imager's picture.
  void advance(const sim::World& w, const FrameCtx& ctx, ThermalImager& imager);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx,
            const ThermalImager& imager) const;

 private:
  void designate(sim::World* w, double x, double y) const;
};

}  // namespace game
