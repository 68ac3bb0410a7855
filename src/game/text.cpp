/*
 * Every call sets text in the book face, taken from the font source at ten pixels per unit of
 * scale.
 */
#include "game/text.h"

namespace game {

namespace {
constexpr double kFacePxPerScale = 10;  // the face's pixel size at scale 1
}  // namespace

const platform::Face& Text::face(double scale) const {
  return font->face(kFacePxPerScale * scale);
}

void Text::top(platform::Image& dst, std::string_view text, platform::Color c, double x, double y,
               double scale) const {
  face(scale).draw(dst, text, x, y, c);
}

void Text::topCut(platform::Image& dst, std::string_view shown, std::string_view whole,
                  platform::Color c, double x, double y, double scale) const {
  top(dst, shown, c, x, y, scale);
  if (shown != whole) dst.noteCut(shown, whole);
}

void Text::centered(platform::Image& dst, std::string_view text, platform::Color c, double x,
                    double y, double scale) const {
  const platform::Face& f = face(scale);
  // Half the advance width comes off x, so the text's midpoint lands on x. One face serves both
  // the measuring and the drawing, so the two agree at every scale.
  f.draw(dst, text, x - f.advance(text) / 2, y, c);
}

double Text::width(std::string_view text, double scale) const {
  return face(scale).advance(text);
}

}  // namespace game
