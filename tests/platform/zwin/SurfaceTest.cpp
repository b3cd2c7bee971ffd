#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "support/TempDir.h"
#include "zwin/Surface.h"
#include "platform/zwin/ZwinFixtures.h"

namespace {

// Reads an 8-bit RGB PNG back into 0x00RRGGBB pixels.
std::vector<uint32_t> read_png(const std::string& path, uint32_t* width, uint32_t* height) {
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

TEST(SurfaceTest, PngDumpDecodesToTheSurfacePixels) {
  zgeo_test::TempDir dir;
  HDC surface = zwin_surface_create(23, 17);
  zwin_test::PatternDib dib(20, 15);
  ASSERT_TRUE(BitBlt(surface, 2, 1, 20, 15, dib.dc, 0, 0, SRCCOPY));
  ASSERT_TRUE(zwin_surface_png(surface, dir.path("dump.png").c_str()));
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> decoded = read_png(dir.path("dump.png"), &w, &h);
  ASSERT_EQ(w, 23u);
  ASSERT_EQ(h, 17u);
  int sw, sh;
  const uint32_t* pixels = zwin_surface_pixels(surface, &sw, &sh);
  EXPECT_EQ(decoded, std::vector<uint32_t>(pixels, pixels + sw * sh));
  EXPECT_EQ(decoded[1 * 23 + 2], zwin_test::pattern(0, 0));
  EXPECT_FALSE(zwin_surface_png(surface, dir.path("missing/dump.png").c_str()));
  EXPECT_FALSE(zwin_surface_png(surface, nullptr));
  zwin_surface_destroy(surface);
}

}  // namespace
