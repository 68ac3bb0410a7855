// The thermal imager's sensor: a float heat field on a small grid, its
// fixed-pattern noise, the land silhouette, the palettes and the coloured
// picture uploaded once a frame into a reused image.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/view_periscope.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace game {

inline constexpr int kFlirPalettes = 4;  // white-hot, black-hot, ironbow, amber
inline constexpr int kFlirMaxColumns = 384;
inline constexpr int kFlirMinColumns = 64, kFlirMinRows = 32;

struct flirDims {
  int bw = 0, bh = 0;
  bool operator==(const flirDims&) const = default;
};
// Sensor columns and rows for a view of W x H pixels: 384 x 348 for 784 x 710.
flirDims flirSensorDims(double W, double H);

// The MurmurHash3 finaliser (first shift 15) as a unit value in [0, 1).
double mix32Unit(std::uint32_t x);

// The sensor's arrays, reallocated only when its size changes.
struct flirSensor {
  int bw = 0, bh = 0;
  std::vector<float> heat;        // bw x bh, row-major, nominal 0..1
  std::vector<std::uint8_t> pix;  // RGBA of the coloured frame
  std::vector<double> horB, landTopB, fpn;
  std::optional<platform::Image> img;
  std::array<std::uint8_t, 4 * 256> lut{};
  int lutPal = -1;  // the palette lut holds; -1 before the first
  // Land: first land along each half degree round the anchor, refreshed a
  // few rays a frame; and this frame's land heights per column.
  std::array<double, 720> landRing{};
  sim::Vec2 landAnchor;
  int landCursor = 0;
  bool landMade = false;
  std::vector<double> sky, landH, closing;

  void refreshLandRing(const sim::World& w);

  void ensureArrays(int w, int h);
  void ensureImage();
  // Colours the heat through the palette's table and uploads it.
  void paint(int pal);
  // The picture stretched over the rectangle, linearly filtered.
  void draw(platform::Image& dst, double x, double y, double W, double H) const;
};

// The thermal imager the periscope and the weapon camera share: one sensor,
// sized to whichever picture it serves, and the palette both show.
struct ThermalImager {
  flirSensor flir;
  int flirPal = 0;  // 0 .. kFlirPalettes - 1

  void nextPalette() { flirPal = (flirPal + 1) % kFlirPalettes; }
  // The sensor with its arrays sized for a picture of W x H screen pixels.
  flirSensor& sensorFor(double W, double H);
  // Colours this frame's heat in the palette and uploads the picture.
  void develop() { flir.paint(flirPal); }
};

// The periscope's scene: sky, land, sea and the ships in the glass.
struct flirScene {
  std::span<const periVis> vis;
  const periHorizon& horizon;
  double x0, y0, W, H;  // the view rectangle
  double look, fov;     // radians
  int tick;
};
void computeFLIR(flirSensor& s, const sim::World& w, const flirScene& scene);
// One ship's hull, funnel, funnel glow and wake.
void stampShip(flirSensor& s, const sim::World& w, const periVis& v, double x0, double colsPerPx);

// Adds amp * exp(-(dx^2/rx^2 + dy^2/ry^2)) within 2.5 radii of the centre.
void flirAddGaussEllipse(std::span<float> heat, int bw, int bh, double cx, double cy, double rx,
                         double ry, double amp);
// Morphological closing of radius r: gaps up to 2r wide between land are bridged.
void closeGaps(std::span<double> row, int r, std::vector<double>& scratch);
// Distance to land along a direction, from a ring of 720 half-degree rays.
double landAt(std::span<const double, 720> ring, double angle);

// The palette's 256-entry RGBA table.
void flirLUTFor(int pal, std::array<std::uint8_t, 4 * 256>& lut);
std::string_view flirPaletteName(int pal);

}  // namespace game
