// The weapon camera (view 10) and its helpers: the field-of-view limits, the
// click targets of the weapons on the chart, the bow-up plot of the scopes and
// the readout's time to go.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "game/view.h"
#include "sim/wcamera.h"

namespace game {

// Field of view of the seeker picture, radians: 20 degrees at first, 5 to 45,
// one wheel step or key press narrows or widens it by the factor.
inline constexpr double kCamFOVDefault = 0.3490658503988659;
inline constexpr double kCamFOVMin = 0.08726646259971647;
inline constexpr double kCamFOVMax = 0.7853981633974483;
inline constexpr double kCamFOVStep = 1.35;

// A rectangle of the screen, pixels.
struct viewRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// A click hooks the nearest weapon within this many pixels of the cursor.
inline constexpr double kWeaponPickPx = 16;

// One own weapon on the chart this frame, screen pixels.
struct weaponShot {
  int id = 0;
  double x = 0, y = 0;
};
// ID of the shot nearest (x, y) within the radius, the later one on a tie; -1 for none.
int pickWeaponShot(std::span<const weaponShot> shots, double x, double y, double radius);

// One ship in the infrared field this frame.
struct irTarget {
  double rng = 0;  // metres from the weapon
  double err = 0;  // bearing off the weapon's heading, radians, positive to the left
  double len = 0;  // hull length, metres
};

// Bearing of the offset (east, north) off the heading, in (-pi, pi].
double camBearErr(double heading, double east, double north);
// Bow-up plot: r pixels from the centre at the angle, a positive (leftward)
// angle left of the centre line.
sim::Vec2 camEchoXY(double cx, double cy, double angle, double r);
// The offset (east, north) plotted bow-up on a scope, r pixels out.
sim::Vec2 camBowPlot(double cx, double cy, double heading, double east, double north, double r);
// Time to go: "--" unless positive and finite, tenths below a minute, else minutes and seconds.
caption fmtETA(double seconds);

struct cam;
struct ThermalImager;

// Where the hooked weapon stands among the own weapons in flight, from 1;
// 0 of 1 when it is not listed.
struct flightPlace {
  int at = 0, of = 1;
};

// The weapon camera: the weapon it rides, the seeker picture's field of view,
// the click's weapons on the chart and this frame's telemetry, place in
// flight and ships in the infrared field.
struct WeaponCamView {
  int camWpnID = 0;   // the hooked weapon's entity; 0 for none
  double camFOV = 0;  // radians; 0 until the first hook sets the default
  std::vector<weaponShot> camShots;
  std::vector<irTarget> camIR;
  sim::FlightScratch flightScratch;  // the lists the weapon queries refill
  std::optional<sim::WeaponCam> camNow;
  flightPlace camPlace;

  // A new mission, a resumed patrol or the title lets go of the weapon; the
  // field of view stays as it was set.
  void reset();
  // Hooks an own weapon in flight; false, and nothing changes, for anything else.
  bool hook(const sim::World& w, int id);
  // Hooks the own weapon nearest a fresh left click on the chart drawn
  // through the camera; false when none is within reach.
  bool hookAt(const sim::World& w, const game::cam& chart, const platform::InputState& in);
  // Telemetry of the hooked weapon while it is in flight.
  std::optional<sim::WeaponCam> hooked(const sim::World* w);
  // Keeps a weapon hooked, the newest in flight once the one followed is
  // gone; false, released, when none is left or there is no world.
  bool keepHook(const sim::World* w);
  // Hooks the newest own weapon in flight; false, released, when there is none.
  bool hookNewest(const sim::World* w);
  // Hooks the weapon step places from current among those in flight, wrapping.
  void cycle(const sim::World& w, int step, int current);
  // Keeps the hook, then the comma and period keys step through the weapons
  // and N through the palettes; false when the camera let go.
  bool update(const sim::World* w, const platform::InputState& in, ThermalImager& imager);
  // The wheel or the +/- keys: each step up narrows the field by 1.35, each
  // step down widens it, within 5..45 degrees.
  void zoom(double steps);
  double fieldOfView() const;
  // This frame's telemetry, place in flight and, for an infrared seeker, the
  // imager's picture.
  void advance(const sim::World& w, const FrameCtx& ctx, ThermalImager& imager);
  void draw(platform::Image& dst, const sim::World& w, const FrameCtx& ctx,
            const ThermalImager& imager) const;
};

}  // namespace game
