// The shell's full-screen and overlay texts.
#include <string>

#include "game/game.h"

namespace game {

namespace {

// A banner holds for four seconds, then fades out over the fifth.
constexpr double kBannerHoldS = 4;
constexpr double kBannerGoneS = 5;
// The box is sized on an estimate of 13 px per byte of text at scale 1.6.
constexpr double kBannerPxPerByte = 13;
constexpr double kBannerPad = 14;
constexpr double kBannerTop = 44, kBannerH = 40, kBannerTextY = 52;
constexpr platform::Color kBannerBox{8, 20, 34, 220};
constexpr platform::Color kBannerText{255, 230, 140, 255};

platform::Color withStrength(platform::Color c, double a) {
  c.a = static_cast<std::uint8_t>(c.a * a);
  return c;
}

}  // namespace

void Game::drawBanner(platform::Image& dst) const {
  if (banner.empty() || banAgo > kBannerGoneS) return;
  double a = banAgo > kBannerHoldS ? kBannerGoneS - banAgo : 1;
  double n = static_cast<double>(banner.size());
  double x = kScreenW / 2.0 - kBannerPxPerByte / 2 * n;
  dst.fillRect(x - kBannerPad, kBannerTop, kBannerPxPerByte * n + 2 * kBannerPad, kBannerH,
               withStrength(kBannerBox, a));
  textTop(dst, banner, withStrength(kBannerText, a), x, kBannerTextY, 1.6);
}

}  // namespace game
