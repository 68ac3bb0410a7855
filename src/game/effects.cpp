// The feedback's painters: the chart's transient effects — bursts that swell
// and fade where something blew up, rings that spread from a ping or a shock
// wave — and the centre banner.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/chart.h"
#include "game/feedback.h"
#include "game/game.h"
#include "game/text.h"

namespace game {

namespace {

// The hot rim around a burst.
constexpr platform::Color kBurstRim{255, 240, 200, 120};
constexpr double kRimScale = 1.4;
constexpr double kStrokeWidth = 2;

// A banner holds for four seconds, then fades out over the fifth.
constexpr double kBannerHoldS = 4;
constexpr double kBannerGoneS = 5;
// The box hugs the measured text, centred low in the view, where it hides no
// caption, neither line of the fight strip, the CPA readout nor the
// depth-charge warning.
constexpr double kBannerScale = 1.6;
constexpr double kBannerPad = 14;
constexpr double kBannerTop = 612, kBannerH = 40, kBannerTextY = 620;
constexpr platform::Color kBannerBox{8, 20, 34, 220};
constexpr platform::Color kBannerText{255, 230, 140, 255};

// The colour with its alpha scaled by a strength in [0, 1].
platform::Color withStrength(platform::Color c, double a) {
  c.a = static_cast<std::uint8_t>(c.a * a);
  return c;
}

}  // namespace

void Feedback::drawEffects(platform::Image& dst, const game::cam& c) const {
  for (const game::fx& f : fx) {
    if (!(f.dur > 0)) continue;
    double t = std::clamp(f.age / f.dur, 0.0, 1.0);
    double r = f.r0 + (f.r1 - f.r0) * t;
    double x = c.px(f.x), y = c.py(f.y);
    platform::Color col = withStrength(f.col, 1 - t);
    if (f.k == fxRing) {
      dst.strokeCircle(x, y, r, kStrokeWidth, col);
      continue;
    }
    dst.fillCircle(x, y, r, col);
    dst.strokeCircle(x, y, kRimScale * r, kStrokeWidth, withStrength(kBurstRim, 1 - t));
  }
}

void Feedback::drawBanner(platform::Image& dst, const Text& text) const {
  if (banner.empty() || banAgo > kBannerGoneS) return;
  double a = banAgo > kBannerHoldS ? kBannerGoneS - banAgo : 1;
  const double boxW = text.width(banner, kBannerScale) + 2 * kBannerPad;
  const double boxX = (kScreenW - boxW) / 2;
  platform::Region box(dst, "banner", boxX, kBannerTop, boxW, kBannerH, platform::Region::Covering);
  dst.fillRect(boxX, kBannerTop, boxW, kBannerH, withStrength(kBannerBox, a));
  text.top(dst, banner, withStrength(kBannerText, a), boxX + kBannerPad, kBannerTextY,
           kBannerScale);
}

}  // namespace game
