/*
 * Builds the thermal picture from the periscope's scene. computeFLIR fills a float heat grid per
 * pixel with sky, land or sea, a fixed gain offset per column and noise that changes every frame,
 * then stampShip adds Gaussian blobs for each visible ship. paint maps the heat through a palette
 * table to RGBA and uploads it into a reused image, and draw stretches that image over the screen.
 * Land heights come from a ring of 720 half-degree ray ranges around an anchor. The arrays must be
 * sized through ensureArrays or sensorFor before computeFLIR runs, and paint follows computeFLIR.
 */
#include "game/flir.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/draw.h"
#include "sim/terrain.h"

namespace game {

namespace {

constexpr double kPi = sim::kPi;

constexpr RampStop kWhiteHot[] = {{0, 0, 0, 0}, {0.5, 130, 130, 130}, {1, 255, 255, 255}};
constexpr RampStop kBlackHot[] = {{0, 255, 255, 255}, {0.5, 130, 130, 130}, {1, 0, 0, 0}};
constexpr RampStop kIronbow[] = {{0, 0, 0, 0},        {0.2, 26, 8, 48},     {0.4, 122, 22, 60},
                                 {0.58, 214, 52, 28}, {0.74, 250, 142, 28}, {0.88, 250, 226, 92},
                                 {1, 255, 255, 255}};
constexpr RampStop kAmber[] = {{0, 6, 3, 12},
                               {0.35, 96, 42, 12},
                               {0.62, 202, 112, 22},
                               {0.82, 246, 182, 74},
                               {1, 255, 242, 214}};

struct flirPalette {
  std::string_view name;
  std::span<const RampStop> ramp;
};
const std::array<flirPalette, kFlirPalettes> kPaletteTable{
    {{"WHITE HOT", kWhiteHot}, {"BLACK HOT", kBlackHot}, {"IRONBOW", kIronbow}, {"AMBER", kAmber}}};

// Out-of-range indices clamp to the nearest palette: -1 gives white hot, 9 gives amber.
const flirPalette& paletteOf(int pal) {
  return kPaletteTable[static_cast<std::size_t>(std::clamp(pal, 0, kFlirPalettes - 1))];
}

std::uint32_t mix32(std::uint32_t x) {
  x ^= x >> 15;
  x *= 0x85EBCA6BU;
  x ^= x >> 13;
  x *= 0xC2B2AE35U;
  x ^= x >> 16;
  return x;
}

}  // namespace

// Narrow or wide views clamp the column count, and rows keep the aspect: W=40, H=30 gives bw=64
// and bh=round(64*30/40)=48.
flirDims flirSensorDims(double W, double H) {
  int bw = std::clamp(static_cast<int>(W), kFlirMinColumns, kFlirMaxColumns);
  int bh = std::max(kFlirMinRows, static_cast<int>(std::lround(bw * H / W)));
  return {bw, bh};
}

// Only the low 24 bits are kept, so dividing by 2^24 gives an exact double in [0, 1).
double mix32Unit(std::uint32_t x) {
  return static_cast<double>(mix32(x) & 0xFFFFFFU) / (1U << 24);
}

// The early return keeps the heat and the column gains across frames of one size. Each gain is
// seeded only by its column index, so a width gives the same stripes every time, with offsets in
// [-0.025, 0.025).
void flirSensor::ensureArrays(int w, int h) {
  if (w == bw && h == bh && !heat.empty()) return;
  bw = w, bh = h;
  auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  heat.assign(n, 0);
  pix.assign(4 * n, 0);
  horB.assign(static_cast<std::size_t>(w), 0);
  landTopB.assign(static_cast<std::size_t>(w), 0);
  fpn.resize(static_cast<std::size_t>(w));
  constexpr double kFixedPattern = 0.05;  // column-to-column gain spread
  for (int i = 0; i < w; ++i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 0x1F123BB5U + 0xFB3DCD9DU;
    fpn[static_cast<std::size_t>(i)] = (mix32Unit(x) - 0.5) * kFixedPattern;
  }
}

flirSensor& ThermalImager::sensorFor(double W, double H) {
  flirDims d = flirSensorDims(W, H);
  flir.ensureArrays(d.bw, d.bh);
  return flir;
}

void flirSensor::ensureImage() {
  if (img && img->width() == bw && img->height() == bh) return;
  img.emplace(bw, bh);
}

void flirSensor::paint(int pal) {
  // lutPal starts at -1, so the first paint always builds the table; after that it is rebuilt only
  // when the palette changes.
  if (pal != lutPal) flirLUTFor(pal, lut), lutPal = pal;
  for (std::size_t i = 0; i < heat.size(); ++i) {
    // Heat outside 0..1 saturates at the table's ends: 0.5 gives entry 127 and 1.0 gives entry
    // 255.
    auto idx = static_cast<std::size_t>(std::clamp(heat[i], 0.0F, 1.0F) * 255);
    std::memcpy(pix.data() + 4 * i, lut.data() + 4 * idx, 4);  // one RGBA word
  }
  ensureImage();
  img->upload(pix);
}

void flirSensor::draw(platform::Image& dst, double x, double y, double W, double H) const {
  if (!img) return;
  dst.drawImage(*img, {W / bw, H / bh, x, y}, platform::Filter::Linear);
}

void flirAddGaussEllipse(std::span<float> heat, int bw, int bh, double cx, double cy, double rx,
                         double ry, double amp) {
  // A blob with no amplitude or a non-positive radius adds nothing. Radii under half a cell are
  // raised to 0.5 so a tiny blob still lights its own cell.
  if (amp <= 0 || rx <= 0 || ry <= 0) return;
  rx = std::max(rx, 0.5), ry = std::max(ry, 0.5);
  constexpr double kReach = 2.5;  // radii beyond which a blob adds nothing visible
  // The box is clipped to the grid: cx=10 with rx=2 covers columns 5..15.
  int y0 = std::max(0, static_cast<int>(std::floor(cy - kReach * ry)));
  int y1 = std::min(bh - 1, static_cast<int>(std::ceil(cy + kReach * ry)));
  int x0 = std::max(0, static_cast<int>(std::floor(cx - kReach * rx)));
  int x1 = std::min(bw - 1, static_cast<int>(std::ceil(cx + kReach * rx)));
  // The Gaussian separates: one exponential per column and one per row, so a
  // blob that fills the picture costs little more than its outline. The
  // sensor is never wider than its column table.
  x1 = std::min(x1, x0 + kFlirMaxColumns - 1);
  std::array<double, kFlirMaxColumns> across{};
  for (int x = x0; x <= x1; ++x) {
    double dx = (x - cx) / rx;
    across[static_cast<std::size_t>(x - x0)] = std::exp(-dx * dx);
  }
  for (int y = y0; y <= y1; ++y) {
    double dy = (y - cy) / ry, down = amp * std::exp(-dy * dy);
    float* row = heat.data() + static_cast<std::size_t>(y) * bw;
    for (int x = x0; x <= x1; ++x)
      row[x] += static_cast<float>(down * across[static_cast<std::size_t>(x - x0)]);
  }
}

// A sliding maximum over ±r, then a minimum, fills dips narrower than the window. With r=1,
// {5,0,5} becomes {5,5,5}, then stays {5,5,5}. Windows are cut short at the ends of the row.
void closeGaps(std::span<double> row, int r, std::vector<double>& scratch) {
  if (row.empty() || r <= 0) return;
  auto n = static_cast<int>(row.size());
  auto window = [&](std::span<const double> src, std::span<double> out, bool takeMax) {
    for (int i = 0; i < n; ++i) {
      auto first = src.begin() + std::max(0, i - r), last = src.begin() + std::min(n, i + r + 1);
      out[i] = takeMax ? *std::max_element(first, last) : *std::min_element(first, last);
    }
  };
  scratch.resize(row.size());
  window(row, scratch, true);
  window(scratch, row, false);
}

// The angle is wrapped into [0, 2π) and read between two rays: π/720 gives a=0.5, an even blend of
// ring[0] and ring[1]. Ray 719 blends with ray 0.
double landAt(std::span<const double, 720> ring, double angle) {
  constexpr double kStep = kPi / 360;
  if (!std::isfinite(angle)) angle = 0;  // no look direction: read the bow
  double a = std::fmod(angle, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  a /= kStep;
  // This guards against rounding that would push the index to 720.
  int i = std::min(719, static_cast<int>(a));
  double f = a - std::floor(a);
  return (1 - f) * ring[static_cast<std::size_t>(i)] +
         f * ring[static_cast<std::size_t>((i + 1) % 720)];
}

void flirLUTFor(int pal, std::array<std::uint8_t, 4 * 256>& lut) {
  std::span<const RampStop> ramp = paletteOf(pal).ramp;
  for (int i = 0; i < 256; ++i) {
    RGB c = sampleRamp(ramp, i / 255.0);
    lut[4 * i] = c.r, lut[4 * i + 1] = c.g, lut[4 * i + 2] = c.b, lut[4 * i + 3] = 255;
  }
}

std::string_view flirPaletteName(int pal) {
  return paletteOf(pal).name;
}

// The first call fills the ring with kPeriVisM, meaning no land in range. Moving 80 m from the
// anchor restarts the sweep. A full sweep at 16 rays a frame takes 45 frames, and then no more
// rays are cast until the next re-anchor.
void flirSensor::refreshLandRing(const sim::World& w) {
  if (w.Terrain == nullptr || w.Player == nullptr) return;
  constexpr double kReanchorM = 80;
  constexpr int kRaysPerFrame = 16;
  if (!landMade) landRing.fill(kPeriVisM), landAnchor = w.Player->Pos, landMade = true;
  if (sim::Dist(w.Player->Pos, landAnchor) >= kReanchorM)
    landAnchor = w.Player->Pos, landCursor = 0;
  for (int n = 0; n < kRaysPerFrame && landCursor < 720; ++n, ++landCursor) {
    double a = landCursor * kPi / 360;
    landRing[static_cast<std::size_t>(landCursor)] = sim::RayLandRange(
        w.Terrain, landAnchor.X, landAnchor.Y, std::cos(a), std::sin(a), kPeriVisM);
  }
}

namespace {

// Heat of one pixel of sky, land or sea before the sensor's noise.
float sceneHeat(const flirSensor& s, int j, int k, std::uint32_t v, std::uint32_t w, int tick) {
  double hor = s.horB[k], top = s.landTopB[k];
  if (j < top) {
    // This counts rows above the horizon. sky has bh+1 entries, so the clamp to bh stays in range.
    int i = std::clamp(static_cast<int>(hor) - j, 0, s.bh);
    return static_cast<float>(s.sky[static_cast<std::size_t>(i)] + 0.045);
  }
  if (j < hor) {
    double u = (j - top) / std::max(1.0, hor - top);
    // The land texture hashes only the pixel position, so it stands still while the sea shimmers.
    // The land warms by up to 0.12 toward the waterline.
    double n = mix32Unit(v - 1019438500U);
    return static_cast<float>(0.47 + (n - 0.5) * 2 * 0.11 + 0.12 * u * u);
  }
  double u = (j - hor) / std::max(1.0, s.bh - hor);
  // The sea warms by 0.065 from the horizon to the bottom row. Its noise comes from w, which
  // changes with the tick.
  double heat = 0.235 + 0.065 * u + (mix32Unit(w) - 0.5) * 2 * 0.055;
  // Glints appear only in the lowest 38% of the sea, adding at most 0.08 when the hash exceeds
  // 0.9.
  if (u > 0.62) {
    auto t = static_cast<std::uint32_t>(tick);
    double g = mix32Unit(t * 1372562289U + static_cast<std::uint32_t>(k) * 1563865887U +
                         static_cast<std::uint32_t>(j) * 521288629U - 1949723393U);
    if (g > 0.9) heat += (g - 0.9) * 0.8;  // glints on the near sea
  }
  return static_cast<float>(heat);
}

}  // namespace

void computeFLIR(flirSensor& s, const sim::World& w, const flirScene& sc) {
  const int bw = s.bw, bh = s.bh;
  s.sky.resize(static_cast<std::size_t>(bh) + 1);
  // The sky cools with its height above the horizon: 0.16 at the horizon, about 0.059 thirty rows
  // up.
  for (int i = 0; i <= bh; ++i) s.sky[static_cast<std::size_t>(i)] = 0.16 * std::exp(-i / 30.0);
  bool terrain = w.Terrain != nullptr;
  if (terrain) s.refreshLandRing(w);
  s.landH.assign(static_cast<std::size_t>(bw), 0);
  for (int k = 0; k < bw; ++k) {
    // bw is at least 64, so bw-1 is never zero.
    double f = k / double(bw - 1);
    s.horB[k] = (sc.horizon(sc.x0 + f * sc.W) - sc.y0) * (bh - 1) / sc.H;
    if (!terrain) continue;
    // Land at zero range stands 17% of the rows high, and land at kPeriVisM stands at nothing. The
    // left column reads look + fov/2.
    double h = 0.17 * (1 - landAt(s.landRing, sc.look + (0.5 - f) * sc.fov) / kPeriVisM) * bh;
    // Heights under one row are dropped, so distant land leaves no one-row fringe.
    s.landH[k] = h < 1 ? 0 : h;
  }
  // A radius of 3 bridges gaps of up to 6 columns in the coastline.
  if (terrain) closeGaps(s.landH, 3, s.closing);
  for (int k = 0; k < bw; ++k) s.landTopB[k] = std::max(0.0, s.horB[k] - s.landH[k]);
  const auto tick = static_cast<std::uint32_t>(sc.tick);
  for (int j = 0; j < bh; ++j) {
    for (int k = 0; k < bw; ++k) {
      // v is fixed per pixel. wv adds the tick, so the sea and the sensor noise change every
      // frame.
      std::uint32_t v =
          static_cast<std::uint32_t>(j) * 1372562289U + static_cast<std::uint32_t>(k) * 521288629U;
      std::uint32_t wv = v + tick * 0x9E3779B9U;
      double heat = sceneHeat(s, j, k, v, wv, sc.tick) + s.fpn[k] +
                    (mix32Unit(wv - 1533906690U) - 0.5) * 2 * 0.05;
      s.heat[static_cast<std::size_t>(j) * bw + k] = static_cast<float>(heat);
    }
  }
  double colsPerPx = (bw - 1) / sc.W;
  for (const periVis& v : sc.vis) stampShip(s, w, v, sc.x0, colsPerPx);
}

void stampShip(flirSensor& s, const sim::World& w, const periVis& v, double x0, double colsPerPx) {
  const sim::Contact& c = *v.ct;
  // A networked boat uses the network's quality when it is the better of the two.
  double effQ = w.Networked && c.NetQ > c.Quality ? c.NetQ : c.Quality;
  // A contact seen only through BlindQ is drawn at 0.45 strength.
  double q = effQ <= 0.05 && c.BlindQ > 0.05 ? 0.45 : 1;
  double a = (v.sx - x0) * colsPerPx;
  double h =
      s.horB[static_cast<std::size_t>(std::clamp(static_cast<int>(std::lround(a)), 0, s.bw - 1))];
  double speed = std::hypot(c.Vel.X, c.Vel.Y), m = 0, l = 0.6;
  if (speed > 0.5) {
    // side is the range-scaled component of the velocity across the line of sight. Its sign sets
    // m, which decides where the stern and wake fall. l is the sine of the aspect, clamped so a
    // bow-on ship still shows at half length.
    double side = v.rng * (std::sin(v.dir) * c.Vel.X - std::cos(v.dir) * c.Vel.Y);
    m = side >= 0 ? 1 : -1;
    l = std::clamp(std::abs(side) / (1e-9 + speed * v.rng), 0.5, 1.0);
  }
  double sc = 0.4 * v.scale + 0.6 * v.scale * v.scale;
  bool corvette = c.Kind == sim::Kind::Corvette;
  double o = (0.85 * sc + 0.6) * q * (corvette ? 1.12 : 1);
  double r = (0.4 + 0.6 * l) * (1.6 + 11 * sc) * (corvette ? 0.82 : 1);
  // A stopped ship's funnel sits just right of the hull centre. A moving ship's funnel sits 0.3r
  // toward the side its wake trails.
  double t = m == 0 ? a + 0.12 * r : a - 0.3 * m * r;
  double u = 1 + 5 * sc;
  auto blob = [&](double cx, double cy, double rx, double ry, double amp) {
    flirAddGaussEllipse(s.heat, s.bw, s.bh, cx, cy, rx, ry, amp);
  };
  // The hull is centred u rows above the horizon, with a vertical radius of u.
  blob(a, h - u, r, u, (0.33 * sc + 0.22) * q);
  double fr = 4.5 * sc + 1.2;
  blob(t, h - 1.9 * u, fr, fr, o);
  // This is a dim halo 2.8 times the funnel's radius around the same centre.
  blob(t, h - 1.9 * u, 2.8 * fr, 2.8 * fr, (0.1 + 0.16 * sc) * q);
  // Four wake puffs trail behind the stern, each lower, smaller and fainter than the last.
  for (int i = 1; i <= 4; ++i) {
    double f = i / 5.0, wr = 2.2 + 2.2 * sc * (1 - f);
    blob(a - r * m - (3 + 18 * sc) * m * f, h + 0.4 + 1.5 * f, wr, wr,
         q * (0.08 + 0.18 * sc) * (1 - f) * 0.9);
  }
}

}  // namespace game
