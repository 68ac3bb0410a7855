#include "game/desktop.h"

#include <cmath>
#include <numbers>

#include "game/chart.h"
#include "game/palette.h"
#include "sim/world.h"

namespace game {
namespace {

// The boat's half-length in icon units; its bow line reaches another 0.42 of
// that ahead, so the symbol spans 2.42 half-lengths along its heading.
constexpr double kHalfLength = 40;
constexpr double kBowLineReach = 0.42;
constexpr double kHeading = std::numbers::pi / 4;  // north-east: the symbol reads on the diagonal

}  // namespace

void drawIcon(platform::Image& dst) {
  constexpr double mid = kIconUnits / 2;
  dst.fillCircle(mid, mid, mid - 2, tacticalSea(0));
  platform::Color rim = palette::cyan;
  rim.a = 150;
  dst.strokeCircle(mid, mid, mid - 4, 3, rim);
  // Range rings round the boat, as the chart draws them close in.
  platform::Color ring = palette::dim;
  ring.a = 90;
  for (double r : {0.3 * mid, 0.62 * mid}) dst.strokeCircle(mid, mid, r, 1.5, ring);

  const auto world = sim::New(1);
  sim::Entity boat = *world->Player;
  boat.Heading = kHeading;
  // Slide the boat back along its heading so that hull and bow line together
  // sit in the middle of the disc.
  const double back = 0.5 * kBowLineReach * kHalfLength;
  const cam camera{.x = boat.Pos.X,
                   .y = boat.Pos.Y,
                   .z = kHalfLength / (0.5 * boat.Len),
                   .vx0 = -back * std::cos(kHeading),
                   .vw = kIconUnits,
                   .vy0 = back * std::sin(kHeading),
                   .vh = kIconUnits};
  const Text noText;
  LabelBoard noLabels(camera.viewBox());
  drawSub({.dst = dst, .w = *world, .c = camera, .text = noText, .tick = 0, .labels = noLabels},
          boat);
}

}  // namespace game
