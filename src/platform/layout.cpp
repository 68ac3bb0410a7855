// Regions of an image: the clip that keeps a panel's or a view's drawing
// inside it, and the log of where each text went that the layout tests read.
#include <cairo.h>

#include <algorithm>

#include "platform/platform.h"

namespace platform {

namespace {

// Clips an image's drawing to named rectangles and logs where each text lands. A Region pushes its
// name and frame onto the image's region stack and saves the Cairo state before clipping; its
// destructor restores that state and pops, so regions must close in reverse order of opening.
bool overlaps(const Box& a, const Box& b) {
  // Comparisons are strict: boxes that only touch, one's x1 equal to the other's x0, do not
  // overlap.
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

void Image::note(TextMark mark) {
  if (!layout_) return;
  mark.region = "screen";
  // Both pixel corners map to layout units, so on a letterboxed picture this frame also spans the
  // bars.
  const auto [x0, y0] = toLayout(0, 0);
  const auto [x1, y1] = toLayout(width_, height_);
  mark.frame = {x0, y0, x1, y1};
  if (!regions_.empty()) {
    mark.region = regions_.back().name;
    mark.frame = regions_.back().frame;
  }
  layout_->texts.push_back(std::move(mark));
}

void Image::noteText(std::string_view text, Box ink) {
  if (layout_) note({.text = std::string(text), .ink = ink});
}

void Image::noteFrameLine(std::string_view what, Box extent) {
  if (layout_) note({.text = std::string(what), .ink = extent, .frameLine = true});
}

void Image::noteCut(std::string_view shown, std::string_view whole) {
  // Only the last logged mark can be cut, and only if its text equals shown.
  if (!layout_ || layout_->texts.empty() || layout_->texts.back().text != shown) return;
  layout_->texts.back().cutFrom = std::string(whole);
}

Region::Region(Image& img, std::string_view name, double x, double y, double w, double h, Kind kind)
    : img_(img) {
  const Box frame{x, y, x + w, y + h};
  if (img.layout_ && kind == Covering) {
    // Covered, once set, stays set for later regions too.
    for (TextMark& t : img.layout_->texts) t.covered = t.covered || overlaps(t.ink, frame);
  }
  img.regions_.push_back({std::string(name), frame});
  cairo_t* cr = img.context();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
}

Region::~Region() {
  cairo_restore(img_.context());
  img_.regions_.pop_back();
}

}  // namespace platform
