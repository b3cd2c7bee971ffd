#pragma once
// Reads back what zwin_surface_png wrote.
#include <png.h>

#include <string>
#include <vector>

namespace zwin_test {

// Reads an 8-bit RGB PNG back into 0x00RRGGBB pixels.
inline std::vector<uint32_t> read_png(const std::string& path, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    pixels.push_back(static_cast<uint32_t>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return pixels;
}

}  // namespace zwin_test
