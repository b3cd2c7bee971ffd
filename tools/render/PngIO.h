#pragma once
// PNG files of renderer buffers (0xAABBGGRR words, bytes R, G, B, A).
#include <cstdint>
#include <string>
#include <vector>

namespace zcore {
class GGfx;
}

namespace zgeo_render {

// An image of 0xAABBGGRR words, rows packed.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Writes pixels (stride in pixels) as an 8-bit RGBA PNG; false on failure.
bool write_png(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
// The current drawing area of a GGfx.
bool write_png(const std::string& path, const zcore::GGfx& gfx);
bool write_png(const std::string& path, const Image& image);
// Reads any PNG as RGBA; false when the file is missing or not a PNG.
bool read_png(const std::string& path, Image* out);

// A copy of a GGfx drawing area.
Image capture(const zcore::GGfx& gfx);

}  // namespace zgeo_render
