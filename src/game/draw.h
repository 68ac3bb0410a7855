// Raster helpers shared by the chart, the views and the HUD.
#pragma once

#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace game {

// One stop of a colour ramp: position in [0, 1] and a colour as floats 0..255.
struct RampStop {
  double pos, r, g, b;
};

struct RGB {
  std::uint8_t r, g, b;
  bool operator==(const RGB&) const = default;
};

// The ramp's colour at x (clamped to [0, 1]); white when x is not a number.
RGB sampleRamp(std::span<const RampStop> stops, double x);
// Adds a Gaussian bump of the given amplitude to the bins within three sigma.
void addGauss(std::span<float> bins, double centre, double sigma, double amp);
// Fills the closed polygon of consecutive (x, y) pairs with the non-zero rule.
void fillPoly(platform::Image& dst, std::span<const double> xy, platform::Color c, bool antialias);
// Fills the rectangle centred on (cx, cy), half-length a along angle, half-width b across it.
void fillQuad(platform::Image& dst, platform::Color c, double cx, double cy, double angle, double a,
              double b);

}  // namespace game
