/*
 * Copies a 20 by 15 pattern onto a 23 by 17 surface, dumps the surface as a PNG and reads the file
 * back, expecting the same size and the same pixels that the surface itself reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "support/TempDir.h"
#include "zwin/Surface.h"
#include "platform/zwin/PngRead.h"
#include "platform/zwin/ZwinFixtures.h"

namespace {

TEST(SurfaceTest, PngDumpDecodesToTheSurfacePixels) {
  zgeo_test::TempDir dir;
  HDC surface = zwin_surface_create(23, 17);
  zwin_test::PatternDib dib(20, 15);
  ASSERT_TRUE(BitBlt(surface, 2, 1, 20, 15, dib.dc, 0, 0, SRCCOPY));
  ASSERT_TRUE(zwin_surface_png(surface, dir.path("dump.png").c_str()));
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> decoded = zwin_test::read_png(dir.path("dump.png"), &w, &h);
  ASSERT_EQ(w, 23u);
  ASSERT_EQ(h, 17u);
  int sw, sh;
  const uint32_t* pixels = zwin_surface_pixels(surface, &sw, &sh);
  EXPECT_EQ(decoded, std::vector<uint32_t>(pixels, pixels + sw * sh));
  // The blit placed the pattern's origin at x 2, y 1, which is index 25 in rows of 23.
  EXPECT_EQ(decoded[1 * 23 + 2], zwin_test::pattern(0, 0));
  EXPECT_FALSE(zwin_surface_png(surface, dir.path("missing/dump.png").c_str()));
  EXPECT_FALSE(zwin_surface_png(surface, nullptr));
  zwin_surface_destroy(surface);
}

}  // namespace
