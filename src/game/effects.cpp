// The chart's transient effects: bursts that swell and fade where something
// blew up, and rings that spread from a ping or a shock wave.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/game.h"

namespace game {

namespace {

// The hot rim around a burst.
constexpr platform::Color kBurstRim{255, 240, 200, 120};
constexpr double kRimScale = 1.4;
constexpr double kStrokeWidth = 2;

// An alpha faded by the effect's remaining life, 1 - t.
std::uint8_t faded(std::uint8_t alpha, double life) {
  return static_cast<std::uint8_t>(alpha * life);
}

}  // namespace

void Game::drawEffects(platform::Image& dst, const game::cam& c) const {
  for (const game::fx& f : fx) {
    if (!(f.dur > 0)) continue;
    double t = std::clamp(f.age / f.dur, 0.0, 1.0);
    double r = f.r0 + (f.r1 - f.r0) * t;
    double x = c.px(f.x), y = c.py(f.y);
    platform::Color col = f.col;
    col.a = faded(f.col.a, 1 - t);
    if (f.k == fxRing) {
      dst.strokeCircle(x, y, r, kStrokeWidth, col);
      continue;
    }
    dst.fillCircle(x, y, r, col);
    platform::Color rim = kBurstRim;
    rim.a = faded(kBurstRim.a, 1 - t);
    dst.strokeCircle(x, y, kRimScale * r, kStrokeWidth, rim);
  }
}

}  // namespace game
