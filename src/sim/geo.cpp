/*
 * Implements the flat-earth helpers. Every metric step goes through EastNorth or Shift, and
 * results are normalised, so longitudes stay wrapped and latitudes clamped.
 */
#include "sim/geo.h"

#include <algorithm>

namespace sim {

// WrapLon(190) gives fmod(370, 360) = 10, so -170. WrapLon(-190) gives -10, raised to 350, so 170.
double WrapLon(double lon) {
  double r = std::fmod(lon + 180, 360);
  if (r < 0) r += 360;
  return r - 180;
}

double MetresPerDegLon(double lat) {
  return kMetresPerDegLonEquator * std::max(std::cos(lat * kPi / 180), kMinCosFactor);
}

Vec2 Normalize(Vec2 p) {
  return {WrapLon(p.X), clamp(p.Y, -kLatLimit, kLatLimit)};
}

Vec2 EastNorth(Vec2 a, Vec2 b) {
  return {MetresPerDegLon(0.5 * (a.Y + b.Y)) * WrapLon(b.X - a.X), (b.Y - a.Y) * kMetresPerDegLat};
}

double Dist(Vec2 a, Vec2 b) {
  return EastNorth(a, b).Len();
}

Vec2 Shift(Vec2 p, double east, double north) {
  return Normalize({p.X + east / MetresPerDegLon(p.Y), p.Y + north / kMetresPerDegLat});
}

double Aim(Vec2 a, Vec2 b) {
  Vec2 d = EastNorth(a, b);
  return std::atan2(d.Y, d.X);
}

Vec2 Approach(Vec2 a, Vec2 b, double f) {
  if (f >= 1) return Normalize(b);
  if (f <= 0) return Normalize(a);
  Vec2 d = EastNorth(a, b);
  return Shift(a, d.X * f, d.Y * f);
}

}  // namespace sim
