/*
 * Moves 32-bit RGBA pixels between memory and PNG files through libpng's simplified API. The GGfx
 * and Image forms of write_png both end in the one that takes a raw pointer and a stride, while
 * read_png and capture fill an Image with packed rows.
 */
#include "render/PngIO.h"

#include <png.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "render/gfx/GGfx.h"

namespace zgeo_render {

bool write_png(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (!pixels || width <= 0 || height <= 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // Four one-byte components per pixel. libpng counts a row stride in components, hence the stride
  // in pixels times 4 below.
  image.format = PNG_FORMAT_RGBA;
  // Pixel words are the bytes R, G, B, A in memory (little-endian).
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, stride * 4, nullptr);
  return ok != 0;
}

bool write_png(const std::string& path, const zcore::GGfx& gfx) {
  return write_png(path, gfx.pixels(), gfx.width(), gfx.height(), gfx.stride());
}

bool write_png(const std::string& path, const Image& image) {
  return write_png(path, image.pixels.data(), image.width, image.height, image.width);
}

bool read_png(const std::string& path, Image* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int32_t>(image.width);
  out->height = static_cast<int32_t>(image.height);
  // Sized before decoding because libpng writes straight into it. If decoding then fails, out has
  // already been changed, so its contents count only after a true result.
  out->pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

Image capture(const zcore::GGfx& gfx) {
  Image img;
  img.width = gfx.width();
  img.height = gfx.height();
  img.pixels.resize(static_cast<size_t>(std::max(img.width, 0)) * std::max(img.height, 0));
  for (int32_t y = 0; y < img.height; ++y) {
    // Copied row by row since the stride may differ from the width: with width 100 and stride 128,
    // row 2 is read from pixel 256 and lands at pixel 200.
    std::memcpy(img.pixels.data() + static_cast<size_t>(y) * img.width,
                gfx.pixels() + static_cast<intptr_t>(y) * gfx.stride(), static_cast<size_t>(img.width) * 4);
  }
  return img;
}

}  // namespace zgeo_render
