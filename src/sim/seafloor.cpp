#include "sim/seafloor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sim/bases.h"
#include "sim/bathy.h"
#include "sim/terrain.h"
#include "sim/world.h"

namespace sim {

namespace {

// Water over a grid node the coastline calls sea but the grid calls land.
constexpr double kShallowestWater = 6;
// The relief fades in between these distances from an anchorage.
constexpr double kCalmRadius = 700;
constexpr double kFullReliefRadius = 2200;
// Relief features are about this many metres across.
constexpr double kReliefScale = 820;
constexpr double kMetresPerDegNoise = 111320;
constexpr int kOctaves = 5;
constexpr double kOctaveGain = 0.62;
// The relief never lifts the floor above this depth.
constexpr double kMinFloor = 1;

// Fan probed ahead of the boat: bearings relative to the heading (degrees,
// positive to starboard) and ranges as fractions of the look distance.
constexpr double kProbeBearings[] = {-40, -20, 0, 20, 40};
constexpr double kProbeRanges[] = {0.4, 0.7, 1};
// Seconds ahead at which a sinking boat's clearance is judged.
constexpr double kSinkHorizon = 9;
constexpr double kShoal = 30, kDanger = 12;
constexpr double kNothingMeasured = 1e9;
// Noise at a point that is not a place: the middle of its range.
constexpr double kFlatNoise = 0.5;
constexpr double kLatticeWrap = 4294967296.0;  // 2^32

double lattice(std::int64_t i, std::int64_t j) {
  std::uint32_t h =
      static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u;
  h ^= h >> 15;
  h *= 0x85ebca77u;
  h ^= h >> 13;
  h *= 0xc2b2ae3du;
  h ^= h >> 16;
  return h / 4294967295.0;
}

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// Relief amplitude in metres by grid depth: none in very shallow water, most
// on the shelf and the slope, little in the deep ocean.
double reliefAmplitude(double d) {
  if (d <= 15) return 0;
  if (d < 60) return (d - 15) * 26 / 45;
  if (d < 300) return 26;
  if (d < 1200) {
    const double t = (d - 300) / 900;
    return 26 * (1 - t) + 5 * t;
  }
  return 5;
}

}  // namespace

double vnoise(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return kFlatNoise;
  const double fx0 = std::floor(x), fy0 = std::floor(y);
  // The lattice hash reads only the low 32 bits of a coordinate; reducing it
  // first keeps the same values and any finite x within integer range.
  const auto ix = static_cast<std::int64_t>(std::fmod(fx0, kLatticeWrap));
  const auto iy = static_cast<std::int64_t>(std::fmod(fy0, kLatticeWrap));
  const double fx = x - fx0, fy = y - fy0;
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return lerp(lerp(lattice(ix, iy), lattice(ix + 1, iy), sx),
              lerp(lattice(ix, iy + 1), lattice(ix + 1, iy + 1), sx), sy);
}

double fbm(double x, double y) {
  double sum = 0, norm = 0, a = 1, scale = 1;
  for (int k = 0; k < kOctaves; ++k, a *= kOctaveGain, scale *= 2) {
    sum += a * vnoise(x * scale, y * scale);
    norm += a;
  }
  return sum / norm;
}

double anchorageFalloff(double lon, double lat) {
  const Vec2 p{lon, lat};
  double nearest = kFullReliefRadius;
  for (const Base& b : BaseTable()) {
    // A base a full-relief radius away in latitude alone cannot be the nearest.
    if (!b.Friendly || std::abs(b.Pos.Y - lat) * kMetresPerDegLat >= kFullReliefRadius) continue;
    nearest = std::min(nearest, Dist(p, b.Pos));
  }
  if (nearest >= kFullReliefRadius) return 1;
  if (nearest <= kCalmRadius) return 0;
  return (nearest - kCalmRadius) / (kFullReliefRadius - kCalmRadius);
}

double seafloorDetail(double lon, double lat, double d) {
  if (!std::isfinite(lon) || !std::isfinite(lat) || !(d > 0) || !std::isfinite(d)) return 0;
  const double a = reliefAmplitude(d);
  if (a <= 0) return 0;
  const double scaled = a * anchorageFalloff(lon, lat);
  if (scaled <= 0) return 0;
  const double n = fbm(std::cos(lat * kPi / 180) * lon * kMetresPerDegNoise / kReliefScale,
                       lat * kMetresPerDegNoise / kReliefScale);
  const double r = scaled * (2 * n - 1);
  return d + r < kMinFloor ? kMinFloor - d : r;
}

bool IsLandAt(const World& w, Vec2 pos) {
  return IsLand(w.Terrain, pos.X, pos.Y);
}

double floorAt(const World& w, Vec2 pos) {
  if (IsLandAt(w, pos)) return 0;
  double d = sampleBathy(pos.X, pos.Y);
  if (!w.Terrain) return d;
  if (d <= 0) d = kShallowestWater;
  return d + seafloorDetail(pos.X, pos.Y, d);
}

struct BottomStatus BottomStatus(const World& w) {
  struct BottomStatus s;
  if (!w.Player) {
    s.Keel = s.MinAhead = kNothingMeasured;
    return s;
  }
  const Entity& boat = *w.Player;
  const double f = floorAt(w, boat.Pos);
  s.Keel = f > 0 ? f - boat.Depth : 0;
  const double look = clamp(std::abs(boat.Speed) * 9 + 90, 90, 650);
  const double sink = std::max(0.0, boat.VDepth);
  s.MinAhead = kNothingMeasured;
  double worst = kNothingMeasured;
  for (double a : kProbeBearings) {
    const double bearing = boat.Heading - a * kPi / 180;
    for (double frac : kProbeRanges) {
      const double e = frac * look;
      const Vec2 probe = Shift(boat.Pos, e * std::cos(bearing), e * std::sin(bearing));
      double c = 0;
      if (IsLandAt(w, probe)) {
        s.LandAhead = true;
        if (s.MinAhead > 0) s.MinAhead = 0, s.AheadRel = a;
      } else {
        c = floorAt(w, probe) - boat.Depth;
        if (c < s.MinAhead) s.MinAhead = c, s.AheadRel = a;
      }
      const double reach = boat.Speed > 0.001 ? e / boat.Speed : 0;
      worst = std::min(worst, c - std::min(reach, kSinkHorizon) * sink);
    }
  }
  if (s.Keel <= 0) {
    s.Level = 3;
  } else {
    const double k = s.Keel - kSinkHorizon * sink;
    if (k < kDanger || worst < kDanger) {
      s.Level = 2;
    } else if (k < kShoal || worst < kShoal || s.LandAhead) {
      s.Level = 1;
    }
  }
  if (s.LandAhead && s.Level < 2) s.Level = 2;
  return s;
}

}  // namespace sim
