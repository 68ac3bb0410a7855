// Colour helper shared by the Cairo-backed files of the platform layer.
#pragma once

#include <cairo.h>

#include "platform/platform.h"

namespace platform {

inline void setColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace platform
