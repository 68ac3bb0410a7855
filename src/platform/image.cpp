// Off-screen images over Cairo ARGB32 surfaces and the vector drawing on them.
// Every operation sets the drawing state it uses, so no operation depends on
// what the previous one left behind; the context keeps the scale it was made
// with and is never transformed after.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "platform/cairo_color.h"
#include "platform/platform.h"

namespace platform {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr double kCurveTolerancePx = 0.25;

cairo_antialias_t edges(bool antialias) {
  return antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

void fillCurrentPath(cairo_t* cr, Color c, bool antialias) {
  setColor(cr, c);
  cairo_set_antialias(cr, edges(antialias));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

void strokeCurrentPath(cairo_t* cr, double lineWidth, Color c, cairo_antialias_t sampling) {
  setColor(cr, c);
  cairo_set_antialias(cr, sampling);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void strokeCurrentPath(cairo_t* cr, double lineWidth, Color c, bool antialias) {
  strokeCurrentPath(cr, lineWidth, c, edges(antialias));
}

// Adds the open line through consecutive (x, y) pairs; false for fewer than two points.
bool addPolyline(cairo_t* cr, std::span<const double> xy) {
  if (xy.size() < 4) return false;
  cairo_move_to(cr, xy[0], xy[1]);
  for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  return true;
}

void addContour(cairo_t* cr, std::span<const double> xy) {
  if (addPolyline(cr, xy)) cairo_close_path(cr);
}

void addCircle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, kFullTurn);
}

// Cairo keeps ARGB32 premultiplied, one native-endian 32-bit word per pixel.
std::uint32_t premultiplied(const std::uint8_t* rgba) {
  const unsigned a = rgba[3];
  auto scale = [a](unsigned v) { return (v * a + 127) / 255; };
  return (a << 24) | (scale(rgba[0]) << 16) | (scale(rgba[1]) << 8) | scale(rgba[2]);
}

Color straight(std::uint32_t argb) {
  const unsigned a = argb >> 24;
  if (a == 0) return Color{0, 0, 0, 0};
  // Opaque pixels, most of any picture, need no division.
  auto unscale = [a](unsigned v) {
    return static_cast<std::uint8_t>(a == 255 ? v : std::min(255u, (v * 255 + a / 2) / a));
  };
  return Color{unscale((argb >> 16) & 0xff), unscale((argb >> 8) & 0xff), unscale(argb & 0xff),
               static_cast<std::uint8_t>(a)};
}

std::uint32_t* row(cairo_surface_t* surface, int y) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr) throw std::logic_error("image: a vector recording has no pixels");
  return reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
}

cairo_surface_t* pixelSurface(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("image: negative size");
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

}  // namespace

Image::Image(int width, int height) : Image(pixelSurface(width, height), width, height) {}

Image::Image(int width, int height, double scale) : Image(width, height) {
  setScale(scale, 0, 0);
}

Image Image::fitting(int width, int height, int layoutWidth, int layoutHeight) {
  if (layoutWidth <= 0 || layoutHeight <= 0)
    throw std::invalid_argument("image: the layout must have a size");
  Image image(width, height);
  const double scale = std::min(static_cast<double>(width) / layoutWidth,
                                static_cast<double>(height) / layoutHeight);
  if (scale <= 0) return image;
  // Whole-pixel bars, so the layout's own pixel grid is the picture's at scale 1.
  const double originX = std::floor((width - layoutWidth * scale) / 2);
  const double originY = std::floor((height - layoutHeight * scale) / 2);
  image.fill(Color{0, 0, 0, 255});
  image.setScale(scale, originX, originY);
  if (originX > 0 || originY > 0) {
    cairo_rectangle(image.cr_, 0, 0, layoutWidth, layoutHeight);
    cairo_clip(image.cr_);
  }
  return image;
}

Image Image::blankLike(double w, double h) const {
  Image image(static_cast<int>(std::ceil(w * scale_)), static_cast<int>(std::ceil(h * scale_)));
  if (scale_ != 1) image.setScale(scale_, 0, 0);
  return image;
}

void Image::setScale(double scale, double originX, double originY) {
  if (!std::isfinite(scale) || scale <= 0)
    throw std::invalid_argument("image: the scale must be a positive number");
  scale_ = scale, originX_ = originX, originY_ = originY;
  cairo_translate(cr_, originX, originY);
  cairo_scale(cr_, scale, scale);
}

// Takes the surface over, whatever becomes of the context.
Image::Image(cairo_surface_t* surface, int width, int height)
    : width_(width), height_(height), surface_(surface) {
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_status(cr_));
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    throw std::runtime_error("image: " + why);
  }
  // Curves are flattened to within a quarter of a pixel rather than Cairo's
  // tenth: no circle or arc looks any different, and each costs a fifth less.
  cairo_set_tolerance(cr_, kCurveTolerancePx);
}

Image::~Image() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      scale_(std::exchange(other.scale_, 1)),
      originX_(std::exchange(other.originX_, 0)),
      originY_(std::exchange(other.originY_, 0)),
      surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      layout_(std::exchange(other.layout_, nullptr)),
      regions_(std::move(other.regions_)) {}

Image& Image::operator=(Image&& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(scale_, other.scale_);
  std::swap(originX_, other.originX_);
  std::swap(originY_, other.originY_);
  std::swap(surface_, other.surface_);
  std::swap(cr_, other.cr_);
  std::swap(layout_, other.layout_);
  std::swap(regions_, other.regions_);
  return *this;
}

void Image::fill(Color c) {
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setColor(cr_, c);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void Image::upload(std::span<const std::uint8_t> rgba) {
  if (rgba.size() != static_cast<std::size_t>(width_) * height_ * 4)
    throw std::invalid_argument("image: upload size does not match the image");
  cairo_surface_flush(surface_);
  const std::uint8_t* in = rgba.data();
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* out = row(surface_, y);
    for (int x = 0; x < width_; ++x, in += 4) out[x] = premultiplied(in);
  }
  cairo_surface_mark_dirty(surface_);
}

std::vector<std::uint8_t> Image::readPixels() const {
  cairo_surface_flush(surface_);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * height_ * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* in = row(surface_, y);
    for (int x = 0; x < width_; ++x, out += 4) {
      const Color c = straight(in[x]);
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
    }
  }
  return rgba;
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("image: pixel outside the image");
  cairo_surface_flush(surface_);
  return straight(row(surface_, y)[x]);
}

// The source is clamped at its edges (pad), so a scaled image keeps full
// colour up to its border; only its destination rectangle is touched.
namespace {

// Fills src's footprint (its layout size placed by at) from src under op, on
// a context of dstScale pixels a unit. The filter holds while the two share
// a scale; otherwise the picture is smoothed.
void paintImage(cairo_t* cr, double dstScale, const Image& src, Placement at, Filter filter,
                cairo_operator_t op) {
  if (src.scale() != dstScale) filter = Filter::Linear;
  const double width = src.width() / src.scale(), height = src.height() / src.scale();
  if (at.sx == 0 || at.sy == 0 || width == 0 || height == 0) return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(src.surface());
  cairo_matrix_t toSource;
  const double s = src.scale();
  cairo_matrix_init(&toSource, s / at.sx, 0, 0, s / at.sy, -s * at.tx / at.sx, -s * at.ty / at.sy);
  cairo_pattern_set_matrix(pattern, &toSource);
  cairo_pattern_set_filter(
      pattern, filter == Filter::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, op);
  cairo_rectangle(cr, at.tx, at.ty, width * at.sx, height * at.sy);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Let go of the source surface now rather than at the next drawing call.
  cairo_set_source_rgb(cr, 0, 0, 0);
}

}  // namespace

void Image::drawImage(const Image& src, Placement at, Filter filter) {
  paintImage(cr_, scale_, src, at, filter, CAIRO_OPERATOR_OVER);
}

void Image::copyImage(const Image& src, Placement at) {
  paintImage(cr_, scale_, src, at, Filter::Nearest, CAIRO_OPERATOR_SOURCE);
}

void Image::fillRect(double x, double y, double w, double h, Color c, bool antialias) {
  cairo_rectangle(cr_, x, y, w, h);
  fillCurrentPath(cr_, c, antialias);
}

void Image::strokeRect(double x, double y, double w, double h, double lineWidth, Color c,
                       bool antialias) {
  cairo_rectangle(cr_, x, y, w, h);
  strokeCurrentPath(cr_, lineWidth, c, antialias);
}

void Image::fillCircle(double cx, double cy, double r, Color c, bool antialias) {
  addCircle(cr_, cx, cy, r);
  fillCurrentPath(cr_, c, antialias);
}

void Image::strokeCircle(double cx, double cy, double r, double lineWidth, Color c,
                         bool antialias) {
  addCircle(cr_, cx, cy, r);
  strokeCurrentPath(cr_, lineWidth, c, antialias);
}

void Image::strokeCircleCoarse(double cx, double cy, double r, double lineWidth, Color c) {
  addCircle(cr_, cx, cy, r);
  strokeCurrentPath(cr_, lineWidth, c, CAIRO_ANTIALIAS_FAST);
}

void Image::polyline(std::span<const double> xy, double lineWidth, Color c, bool antialias) {
  if (addPolyline(cr_, xy)) strokeCurrentPath(cr_, lineWidth, c, antialias);
}

void Image::line(double x0, double y0, double x1, double y1, double lineWidth, Color c,
                 bool antialias) {
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  strokeCurrentPath(cr_, lineWidth, c, antialias);
}

void Image::fillPath(const Path& path, Color c, bool antialias) {
  for (const auto& contour : path.contours) addContour(cr_, contour);
  fillCurrentPath(cr_, c, antialias);
}

void Image::fillContours(std::span<const double> xy, std::span<const std::size_t> ends, Color c,
                         bool antialias) {
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    if (end > xy.size() || end < begin) break;
    addContour(cr_, xy.subspan(begin, end - begin));
    begin = end;
  }
  fillCurrentPath(cr_, c, antialias);
}

void Image::fillPolygon(std::span<const double> xy, Color c, bool antialias) {
  addContour(cr_, xy);
  fillCurrentPath(cr_, c, antialias);
}

}  // namespace platform
