// Text faces over FreeType and cairo-ft. Each face keeps one Cairo scaled
// font, so measuring and drawing a string is a glyph lookup in Cairo's caches
// and one glyph run, with no font setup per call.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/cairo_color.h"
#include "platform/platform.h"

namespace platform {

namespace {

// The FreeType side of a font source. Cairo's caches may hold the font face
// after the source is gone, so Cairo releases this through the face's user data.
struct FreeTypeFont {
  std::vector<std::uint8_t> data;  // FreeType reads the font from here for the face's life
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  ~FreeTypeFont() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

const cairo_user_data_key_t kFreeTypeFontKey{};

void releaseFreeTypeFont(void* font) {
  delete static_cast<FreeTypeFont*>(font);
}

// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when it is
// malformed. As strict as Cairo: no overlongs, surrogates or non-characters.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t cp, smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3F);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
  return cp >= smallest && cp <= 0x10FFFF && !surrogate && !nonCharacter ? length : 0;
}

// Cairo marks a scaled font as failed for good when handed malformed UTF-8,
// so such text has each bad byte replaced by U+FFFD first.
std::string_view wellFormed(std::string_view text, std::string& repaired) {
  std::size_t i = 0;
  for (std::size_t n; i < text.size() && (n = sequenceLength(text, i)) > 0;) i += n;
  if (i == text.size()) return text;
  repaired.assign(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t n = sequenceLength(text, i);
    if (n == 0) {
      repaired += "\xEF\xBF\xBD";
      ++i;
    } else {
      repaired.append(text.substr(i, n));
      i += n;
    }
  }
  return repaired;
}

// Glyphs of one line of text starting at (x, baseline). The run lives in a
// scratch buffer reused by every call, so laying out text allocates nothing
// once the buffer has grown to the longest string.
std::span<const cairo_glyph_t> layout(cairo_scaled_font_t* font, std::string_view text, double x,
                                      double baseline) {
  thread_local std::vector<cairo_glyph_t> glyphs;
  thread_local std::string repaired;
  const std::string_view utf8 = wellFormed(text, repaired);
  // One glyph per character, and never more characters than bytes.
  if (glyphs.size() < utf8.size()) glyphs.resize(utf8.size());
  cairo_glyph_t* run = glyphs.data();
  int count = static_cast<int>(glyphs.size());
  if (utf8.empty() || cairo_scaled_font_text_to_glyphs(font, x, baseline, utf8.data(),
                                                       static_cast<int>(utf8.size()), &run, &count,
                                                       nullptr, nullptr, nullptr) != 0)
    return {};
  return {run, static_cast<std::size_t>(count)};
}

// Logs the ink box of a glyph run drawn on the image.
void noteInk(Image& dst, std::string_view text, cairo_scaled_font_t* font,
             std::span<const cairo_glyph_t> glyphs) {
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(font, glyphs.data(), static_cast<int>(glyphs.size()), &ink);
  if (ink.width <= 0 || ink.height <= 0) return;  // blanks leave no ink
  const double x = glyphs[0].x + ink.x_bearing, y = glyphs[0].y + ink.y_bearing;
  dst.noteText(text, {x, y, x + ink.width, y + ink.height});
}

cairo_scaled_font_t* createScaledFont(cairo_font_face_t* face, double pixelSize) {
  cairo_matrix_t fontMatrix, deviceMatrix;
  cairo_matrix_init_scale(&fontMatrix, pixelSize, pixelSize);
  cairo_matrix_init_identity(&deviceMatrix);
  // Metrics hinted like Cairo does for image surfaces, so that measured and
  // drawn advances agree.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &deviceMatrix, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_scaled_font_status(font));
    cairo_scaled_font_destroy(font);
    throw std::runtime_error("font: " + why);
  }
  return font;
}

}  // namespace

FontSource::FontSource(std::span<const std::uint8_t> ttf) {
  auto font = std::make_unique<FreeTypeFont>();
  font->data.assign(ttf.begin(), ttf.end());
  if (FT_Init_FreeType(&font->library) != 0) throw std::runtime_error("font: FreeType unavailable");
  if (FT_New_Memory_Face(font->library, font->data.data(), static_cast<FT_Long>(font->data.size()),
                         0, &font->face) != 0 ||
      !FT_IS_SCALABLE(font->face))
    throw std::runtime_error("font: not a usable TrueType font");
  cairoFace_ = cairo_ft_font_face_create_for_ft_face(font->face, 0);
  if (cairo_font_face_set_user_data(cairoFace_, &kFreeTypeFontKey, font.get(),
                                    releaseFreeTypeFont) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace_);
    throw std::runtime_error("font: Cairo cannot use the font");
  }
  ftFace_ = font.release()->face;
}

FontSource::~FontSource() {
  for (auto& [size, face] : faces_) cairo_scaled_font_destroy(face.scaled_);
  cairo_font_face_destroy(cairoFace_);
}

const Face& FontSource::face(double pixelSize) const {
  if (auto found = faces_.find(pixelSize); found != faces_.end()) return found->second;
  if (!(pixelSize > 0)) throw std::invalid_argument("font: pixel size must be positive");
  Face face;
  face.source_ = this;
  face.size_ = pixelSize;
  face.scaled_ = createScaledFont(cairoFace_, pixelSize);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(face.scaled_, &extents);
  face.ascent_ = extents.ascent;
  face.descent_ = extents.descent;
  return faces_.emplace(pixelSize, face).first->second;
}

double Face::advance(std::string_view text) const {
  const auto glyphs = layout(scaled_, text, 0, 0);
  if (glyphs.empty()) return 0;
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(scaled_, glyphs.data(), static_cast<int>(glyphs.size()),
                                  &extents);
  return extents.x_advance;
}

double Face::height() const {
  return ascent_ + descent_;
}

double Face::ascent() const {
  return ascent_;
}

void Face::draw(Image& dst, std::string_view text, double x, double y, Color tint) const {
  const auto glyphs = layout(scaled_, text, x, y + ascent_);
  if (glyphs.empty()) return;
  cairo_t* cr = dst.context();
  setColor(cr, tint);
  cairo_set_scaled_font(cr, scaled_);
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  if (dst.recordsLayout()) noteInk(dst, text, scaled_, glyphs);
}

}  // namespace platform
