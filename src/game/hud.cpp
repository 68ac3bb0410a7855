#include "game/hud.h"

#include <algorithm>

#include "game/game.h"
#include "game/palette.h"

namespace game {

namespace {
// The small face is 10 pixels per unit of text scale.
constexpr double kFacePxPerScale = 10;
}  // namespace

void Game::textTop(platform::Image& dst, std::string_view text, platform::Color c, double x,
                   double y, double scale) const {
  font->face(kFacePxPerScale * scale).draw(dst, text, x, y, c);
}

void Game::textCentered(platform::Image& dst, std::string_view text, platform::Color c, double x,
                        double y, double scale) const {
  const platform::Face& face = font->face(kFacePxPerScale * scale);
  face.draw(dst, text, x - face.advance(text) / 2, y, c);
}

void panel(platform::Image& dst, double x, double y, double w, double h) {
  dst.fillRect(x, y, w, h, palette::panelFill);
  dst.strokeRect(x, y, w, h, 1, palette::panelEdge);
}

void bar(platform::Image& dst, platform::Color c, double x, double y, double w, double h,
         double fraction) {
  dst.fillRect(x, y, w, h, palette::barWell);
  dst.strokeRect(x, y, w, h, 1, palette::panelEdge);
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (fraction > 0) dst.fillRect(x + 1, y + 1, (w - 2) * fraction, h - 2, c);
}

}  // namespace game
