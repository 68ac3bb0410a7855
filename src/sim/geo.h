// Geodesy and steering helpers: a local flat-earth approximation that is
// good to well under a percent over the tens of kilometres the game is
// played at, and cheap enough to call thousands of times per tick.
//
// Positions are (longitude, latitude) in degrees; velocities and offsets are
// (east, north) in metres (per second). Angles are radians counter-clockwise
// from east.
#pragma once

#include <cmath>
#include <numbers>

namespace sim {

struct Vec2 {
  double X = 0;
  double Y = 0;

  Vec2 Add(Vec2 o) const { return {X + o.X, Y + o.Y}; }
  Vec2 Sub(Vec2 o) const { return {X - o.X, Y - o.Y}; }
  Vec2 Scale(double f) const { return {X * f, Y * f}; }
  double Len() const { return std::hypot(X, Y); }
  bool operator==(const Vec2&) const = default;
};

// Both coordinates are numbers: the check for a position that comes from outside.
inline bool IsFinite(Vec2 p) {
  return std::isfinite(p.X) && std::isfinite(p.Y);
}

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kMetresPerDegLat = 110540;
inline constexpr double kMetresPerDegLonEquator = 111320;
// A degree of longitude never measures less than 2226.4 m, even at the poles.
inline constexpr double kMinCosFactor = 0.02;
inline constexpr double kLatLimit = 85;
inline constexpr int kTicksPerSecond = 60;
inline constexpr double kTick = 1.0 / kTicksPerSecond;
inline constexpr double kKnotsPerMPS = 1.94384;

// Longitude in [-180, 180); 180 maps to -180.
double WrapLon(double lon);
double MetresPerDegLon(double lat);
// Wrapped longitude, latitude clamped to the +/-85 degree limit.
Vec2 Normalize(Vec2 p);
// Metres east and north from a to b, scaled at the mean latitude and with the
// longitude difference wrapped, so paths across the antimeridian measure right.
Vec2 EastNorth(Vec2 a, Vec2 b);
double Dist(Vec2 a, Vec2 b);
// Moves p by metres east and north, scaled at p's own latitude.
Vec2 Shift(Vec2 p, double east, double north);
// Angle from a toward b, in (-pi, pi].
double Aim(Vec2 a, Vec2 b);
// The point a fraction f of the way from a to b.
Vec2 Approach(Vec2 a, Vec2 b, double f);

inline double clamp(double x, double lo, double hi) {
  return std::max(lo, std::min(hi, x));
}
// The same angle in (-pi, pi].
inline double normAngle(double a) {
  return std::atan2(std::sin(a), std::cos(a));
}
// Turns current toward target the short way round by at most maxStep; the
// result is not normalised again.
inline double turnToward(double current, double target, double maxStep) {
  return current + clamp(normAngle(target - current), -maxStep, maxStep);
}
// Moves value toward target by at most step, never overshooting.
inline double approach(double value, double target, double step) {
  return value > target ? std::max(target, value - step) : std::min(target, value + step);
}
// Compass bearing in degrees (0 = north, clockwise) of a heading.
inline double compassDeg(double heading) {
  return std::fmod(90 - heading * 180 / kPi + 720, 360);
}

}  // namespace sim
