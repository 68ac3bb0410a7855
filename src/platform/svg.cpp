// Vector output: the drawing calls of an image recorded as SVG shapes, so a
// picture drawn by the program can also be shipped as a scalable file.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/platform.h"

namespace platform {

std::string writeSVG(const std::string& path, double width, double height,
                     const std::function<void(Image&)>& draw) {
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
    return "svg " + path + ": the size must be positive";
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return "svg " + path + ": " + why;
  }
  // Plain user units: the picture's own coordinates are its pixels.
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_USER);
  std::string error;
  try {
    Image canvas(surface, static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    draw(canvas);
    cairo_surface_finish(canvas.surface_);
    if (cairo_surface_status(canvas.surface_) != CAIRO_STATUS_SUCCESS)
      error = cairo_status_to_string(cairo_surface_status(canvas.surface_));
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty()) return {};
  std::error_code ignored;
  std::filesystem::remove(path, ignored);  // no half-written picture is left behind
  return "svg " + path + ": " + error;
}

}  // namespace platform
