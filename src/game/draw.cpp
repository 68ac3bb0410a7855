/*
 * Colour ramps, Gaussian bumps over bins and filled polygons for the chart, the views and the HUD.
 * sampleRamp interpolates between ramp stops, addGauss accumulates bumps into float bins, and
 * fillPoly and fillQuad hand their corners to the platform image's polygon fill.
 */
#include "game/draw.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

RGB sampleRamp(std::span<const RampStop> stops, double x) {
  x = std::clamp(x, 0.0, 1.0);  // NaN stays NaN and matches no stop
  for (size_t i = 1; i < stops.size(); ++i) {
    // The first stop at or past x closes the segment that x falls in, and the stop before it opens
    // the segment.
    if (!(stops[i].pos >= x)) continue;
    const RampStop &a = stops[i - 1], &b = stops[i];
    double span = b.pos - a.pos;
    // Worked case: stops at 0.2 and 0.6 with x = 0.5 give f = 0.75. Two stops at the same position
    // give f = 0, so they take the earlier stop's colour.
    double f = span > 0 ? (x - a.pos) / span : 0;
    // The cast to a byte truncates toward zero, so a mix that works out to 127.9 gives 127.
    auto mix = [f](double p, double q) { return static_cast<std::uint8_t>(p + (q - p) * f); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
  }
  // Also reached with fewer than two stops, or when x lies past the last stop's position.
  return {255, 255, 255};
}

void addGauss(std::span<float> bins, double centre, double sigma, double amp) {
  if (!std::isfinite(centre) || !std::isfinite(sigma) || !std::isfinite(amp)) return;
  // A zero or negative width is treated as one bin.
  if (sigma <= 0) sigma = 1;
  // The reach is clamped to the bins before it becomes an index.
  const double top = static_cast<double>(bins.size()) - 1;
  // Worked case: centre 10.4 and sigma 2 over 10 bins give lo = trunc(4.4) = 4 and hi = min(9,
  // trunc(16.4)) = 9, so bins 4 to 9 are touched.
  const double lo = std::max(0.0, std::trunc(centre - 3 * sigma));
  const double hi = std::min(top, std::trunc(centre + 3 * sigma));
  // The range is empty when the bump lies wholly outside the bins, or when there are no bins,
  // since top is then -1.
  if (!(lo <= hi)) return;
  const auto first = static_cast<long>(lo), last = static_cast<long>(hi);
  for (long i = first; i <= last; ++i) {
    double z = (static_cast<double>(i) - centre) / sigma;
    bins[i] += static_cast<float>(amp * std::exp(-0.5 * z * z));
  }
}

void fillPoly(platform::Image& dst, std::span<const double> xy, platform::Color c, bool antialias) {
  // Fewer than six coordinates make fewer than three points, so nothing is drawn.
  if (xy.size() < 6) return;
  dst.fillPolygon(xy, c, antialias);
}

void fillQuad(platform::Image& dst, platform::Color c, double cx, double cy, double angle, double a,
              double b) {
  double co = std::cos(angle), si = std::sin(angle);
  // The corners are (±a, ±b) in the rectangle's own frame, rotated by angle and moved to the
  // centre, and listed in order around its edge.
  std::array<double, 8> xy = {cx + co * a - si * b, cy + si * a + co * b, cx + co * a + si * b,
                              cy + si * a - co * b, cx - co * a + si * b, cy - si * a - co * b,
                              cx - co * a - si * b, cy - si * a + co * b};
  dst.fillPolygon(xy, c, true);
}

}  // namespace game
