// The weapon camera's helpers that need no Game state: the field-of-view
// limits, the click targets of the weapons on the chart, the bow-up plot of
// the scopes and the readout's time to go.
#pragma once

#include <span>
#include <vector>

#include "game/view.h"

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

}  // namespace game
