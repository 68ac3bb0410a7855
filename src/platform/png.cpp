// PNG encoding of images as 8-bit RGBA. Cairo's own PNG writer drops the alpha
// channel of fully opaque pictures, so the straight RGBA pixels go to libpng
// (the codec under Cairo's writer) through its simplified interface.
#include <png.h>

#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace platform {

std::vector<std::uint8_t> encodePNG(const Image& image) {
  const std::vector<std::uint8_t> rgba = image.readPixels();
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width());
  header.height = static_cast<png_uint_32>(image.height());
  header.format = PNG_FORMAT_RGBA;
  // Captures are written on the frame they are taken: the quick setting
  // encodes a full scene about four times faster for a file some 10 % larger,
  // the same pixels either way.
  header.flags = PNG_IMAGE_FLAG_FAST;
  std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(header));
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&header, png.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error(std::string("png: ") + header.message);
  png.resize(size);
  return png;
}

}  // namespace platform
