/*
 * Exercises the GDI subset: DIB sections, device contexts, clipping, BitBlt and the 32-bit
 * surfaces. The picture tests blit from a DIB with a known pattern and compare destination pixels
 * with the value computed for their source position. The others check return values at size
 * limits, for selected or deleted objects and for handles of the wrong kind. Many cases depend on
 * the order of selecting and deleting, because a bitmap cannot be deleted while a DC holds it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zwin/Gdi.h"
#include "zwin/Surface.h"
#include "platform/zwin/ZwinFixtures.h"

using zwin_test::dib_info;
using zwin_test::pattern;
using zwin_test::PatternDib;

namespace {

// A negative height asks for top-down rows and a positive one for bottom-up rows. The stride is in
// bytes.
struct StrideCase {
  LONG width, height;
  WORD bits;
  LONG stride;
};

// Row size is width times bytes per pixel, rounded up to a multiple of 4. At 24 bits, 101 pixels
// take 303 bytes and become 304, 104 pixels take 312 and need no padding, and 1 pixel takes 3 and
// becomes 4. At 32 bits, 3 pixels take exactly 12.
TEST(GdiTest, DibRowsArePaddedToFourBytes) {
  const StrideCase cases[] = {
      {101, -75, 24, 304}, {104, -76, 24, 312}, {1, -1, 24, 4}, {3, 2, 32, 12}, {16384, -1, 24, 49152},
  };
  for (const StrideCase& c : cases) {
    BITMAPINFO info = dib_info(c.width, c.height, c.bits);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr) << c.width;
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.width);
    // The sign of the height gives the row order when the bitmap is created, and GetObject reports
    // the plain row count.
    EXPECT_EQ(bm.bmHeight, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(bm.bmWidthBytes, c.stride) << c.width;
    EXPECT_EQ(bm.bmBitsPixel, c.bits);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBits, bits);
    // A buffer one byte short, or none, yields 0 instead of a partial answer.
    EXPECT_EQ(GetObject(bitmap, sizeof bm - 1, &bm), 0);
    EXPECT_EQ(GetObject(bitmap, sizeof bm, nullptr), 0);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST(GdiTest, BadDibDescriptionsAreRefused) {
  struct Bad {
    const char* what;
    BITMAPINFO info;
    UINT usage = DIB_RGB_COLORS;
  };
  // The size cases sit one past the limit of 16384, which the stride test above accepts as a
  // width. The limit applies to the height in both row orders.
  std::vector<Bad> cases = {
      {"0 x 0", dib_info(0, 0)},
      {"no rows", dib_info(8, 0)},
      {"negative width", dib_info(-8, -8)},
      {"too wide", dib_info(16385, -1)},
      {"too high", dib_info(1, -16385)},
      {"too high bottom-up", dib_info(1, 16385)},
      {"8 bits", dib_info(8, 8, 8)},
      {"bad usage", dib_info(8, 8), 7},
  };
  Bad planes{"two planes", dib_info(8, 8)};
  planes.info.bmiHeader.biPlanes = 2;
  Bad compressed{"compressed", dib_info(8, 8)};
  compressed.info.bmiHeader.biCompression = 1;
  Bad small{"short header", dib_info(8, 8)};
  // The size field must cover a whole BITMAPINFOHEADER, which is 40 bytes.
  small.info.bmiHeader.biSize = 12;
  cases.insert(cases.end(), {planes, compressed, small});
  for (const Bad& c : cases) {
    // The pointer starts out non-null, so finding null afterwards proves that a refused call
    // clears the output.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &c.info, c.usage, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  BITMAPINFO good = dib_info(4, 4);
  // A DC argument may be null, but one that is given must be a real handle, even though
  // DIB_RGB_COLORS takes no colours from it.
  EXPECT_EQ(CreateDIBSection(reinterpret_cast<HDC>(0x777), &good, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiTest, SelectObjectAnswersThePreviousBitmapAndSelectedBitmapsStay) {
  BITMAPINFO info = dib_info(4, -4);
  void* bits;
  HBITMAP a = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(dc);
  ASSERT_TRUE(a && b && dc && other);
  HGDIOBJ initial = SelectObject(dc, a);
  ASSERT_NE(initial, nullptr);
  BITMAP bm{};
  ASSERT_NE(GetObject(initial, sizeof bm, &bm), 0);  // the 1 x 1 bitmap of a new DC
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  // Selecting b releases a, which is why a can be deleted below while b cannot.
  EXPECT_EQ(SelectObject(dc, b), a);
  EXPECT_EQ(SelectObject(other, b), nullptr);  // one DC at a time
  EXPECT_FALSE(DeleteObject(b));               // selected
  EXPECT_TRUE(DeleteObject(a));
  // Putting the initial bitmap back frees b, and the DeleteObject refused above now succeeds.
  EXPECT_EQ(SelectObject(dc, initial), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b));  // stale
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiTest, BitBltIntoASurfaceIsExactAndKeepsOutsideTheClip) {
  PatternDib dib(40, 30);
  HDC surface = zwin_surface_create(64, 48);
  ASSERT_NE(surface, nullptr);
  const uint32_t kBackground = 0x00ABCDEF;
  int w, h;
  // The accessor returns a const pointer to the surface's own pixels. Casting the const away fills
  // the background directly, without relying on the blit under test.
  auto* pixels = const_cast<uint32_t*>(zwin_surface_pixels(surface, &w, &h));
  std::fill(pixels, pixels + w * h, kBackground);
  ASSERT_EQ(IntersectClipRect(surface, 10, 8, 60, 30), SIMPLEREGION);
  ASSERT_TRUE(BitBlt(surface, 5, 4, 40, 30, dib.dc, 0, 0, SRCCOPY));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The blit covers x 5 to 44 and y 4 to 33, the clip x 10 to 59 and y 8 to 29. Right and
      // bottom edges are exclusive, so the overlap is x 10 to 44 and y 8 to 29.
      bool inside = x >= 10 && x < 45 && y >= 8 && y < 30;
      uint32_t expected = inside ? pattern(x - 5, y - 4) : kBackground;
      ASSERT_EQ(zwin_surface_pixel(surface, x, y), expected) << x << "," << y;
    }
  // Without the clip the whole picture arrives.
  EXPECT_EQ(SelectClipRgn(surface, nullptr), SIMPLEREGION);
  ASSERT_TRUE(BitBlt(surface, 5, 4, 40, 30, dib.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(zwin_surface_pixel(surface, 5, 4), pattern(0, 0));
  // The last source pixel (39, 29) lands at 5 + 39 = 44 and 4 + 29 = 33.
  EXPECT_EQ(zwin_surface_pixel(surface, 44, 33), pattern(39, 29));
  EXPECT_TRUE(zwin_surface_destroy(surface));
}

// Destination corner, size and source corner, in the order BitBlt takes them.
struct PartialCase {
  int x, y, width, height, sx, sy;
};

// Trimming on one side has to shift the other. With the destination at -5,-3, surface pixel (0, 0)
// shows source pixel (5, 3). With the source at -10,-10, the first pixel written is (10, 10). A
// negative width copies nothing, yet the call still succeeds.
TEST(GdiTest, BlitsPartlyOutsideBothBitmapsWriteOnlyInside) {
  const PartialCase cases[] = {
      {-5, -3, 40, 30, 0, 0},  {50, 40, 40, 30, 0, 0},   {0, 0, 40, 30, -10, -10}, {0, 0, 100, 100, 20, 15},
      {10, 10, 40, 30, 30, 25}, {-100, -100, 400, 400, -50, -50}, {0, 0, -5, 10, 0, 0},
      {INT32_MAX - 5, 0, 40, 30, 0, 0}, {0, 0, INT32_MAX, INT32_MAX, INT32_MIN, 0},
  };
  PatternDib dib(40, 30);
  for (const PartialCase& c : cases) {
    HDC surface = zwin_surface_create(60, 45);
    ASSERT_TRUE(BitBlt(surface, c.x, c.y, c.width, c.height, dib.dc, c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 60; ++x) {
        // The sums are done in 64 bits because the extreme cases overflow an int: INT32_MAX - 5
        // plus a width of 40 does not fit in 32 bits.
        int64_t sx = int64_t{x} - c.x + c.sx, sy = int64_t{y} - c.y + c.sy;
        bool in_dest = x >= int64_t{c.x} && x < int64_t{c.x} + std::max(c.width, 0) && y >= c.y &&
                       y < int64_t{c.y} + std::max(c.height, 0);
        bool in_source = sx >= 0 && sx < 40 && sy >= 0 && sy < 30;
        // Pixels the blit does not reach keep the 0 of a new surface.
        uint32_t expected = in_dest && in_source ? pattern(static_cast<int>(sx), static_cast<int>(sy)) : 0;
        ASSERT_EQ(zwin_surface_pixel(surface, x, y), expected) << c.x << " " << c.sx << " at " << x << "," << y;
      }
    zwin_surface_destroy(surface);
  }
}

TEST(GdiTest, BlitsConvertBetween24And32BitsAndReadBottomUpRows) {
  PatternDib bottom_up(7, 5, false);
  HDC surface = zwin_surface_create(7, 5);
  ASSERT_TRUE(BitBlt(surface, 0, 0, 7, 5, bottom_up.dc, 0, 0, SRCCOPY));
  // In a bottom-up DIB the top row is stored last, so a copy that ignored row order would put row
  // 4 here.
  EXPECT_EQ(zwin_surface_pixel(surface, 0, 0), pattern(0, 0));
  EXPECT_EQ(zwin_surface_pixel(surface, 6, 4), pattern(6, 4));
  // Back from the 32-bit surface into a fresh 24-bit DIB.
  BITMAPINFO info = dib_info(7, -5);
  void* bits;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, copy);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 7, 5, surface, 0, 0, SRCCOPY));
  const uint8_t* p = static_cast<uint8_t*>(bits) + 4 * 24 + 6 * 3;  // row 4 (stride 24), column 6
  // A 24-bit pixel is stored blue, green, red, so joining the bytes from low to high gives
  // 0x00RRGGBB, the form used by surfaces.
  EXPECT_EQ(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16), pattern(6, 4));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 7, 5, surface, 0, 0, 0x00EE0086));  // only SRCCOPY
  // The old bitmap goes back in first, since a bitmap still selected would not be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(copy);
  zwin_surface_destroy(surface);
}

TEST(GdiTest, BlitWithinOneBitmapCopiesTheSourceFirst) {
  HDC surface = zwin_surface_create(8, 1);
  auto* px = const_cast<uint32_t*>(zwin_surface_pixels(surface, nullptr, nullptr));
  for (uint32_t i = 0; i < 8; ++i) px[i] = i;
  // Source and destination overlap by four pixels. Copying in place from left to right would read
  // pixels already overwritten and give 0,1,0,1,0,1,0,1.
  ASSERT_TRUE(BitBlt(surface, 2, 0, 6, 1, surface, 0, 0, SRCCOPY));
  std::vector<uint32_t> row(px, px + 8);
  EXPECT_EQ(row, (std::vector<uint32_t>{0, 1, 0, 1, 2, 3, 4, 5}));
  zwin_surface_destroy(surface);
}

TEST(GdiTest, ClipCallsIntersectRectangles) {
  HDC dc = CreateCompatibleDC(nullptr);
  HRGN region = CreateRectRgn(20, 20, 0, 0);  // corners in any order
  EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
  // The clip is now 0 to 20 on both axes, so this leaves 10 to 20. The next rectangle starts at
  // 25, past that, and the clip becomes empty.
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 30, 30), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(dc, 25, 25, 30, 30), NULLREGION);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_TRUE(DeleteObject(region));
  // The region handle is stale after DeleteObject, so selecting it is an error.
  EXPECT_EQ(SelectClipRgn(dc, region), ERROR);
  DeleteDC(dc);
}

// Every GDI call given a null, stale, never-issued or wrong-kind handle
// fails and touches nothing.
TEST(GdiTest, BadHandlesFailCleanly) {
  HDC gone_dc = CreateCompatibleDC(nullptr);
  DeleteDC(gone_dc);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  BITMAPINFO info = dib_info(2, -2);
  void* bits;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC surface = zwin_surface_create(2, 2);
  HANDLE never = reinterpret_cast<HANDLE>(uintptr_t{0xFFFFF});
  BITMAP bm;
  for (HANDLE dc : {HANDLE{nullptr}, gone_dc, never, region, bitmap}) {
    // Null is a valid argument here and means no reference DC, so the null round passes the
    // never-issued handle instead.
    EXPECT_EQ(CreateCompatibleDC(dc == nullptr ? never : dc), nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, surface, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(surface, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectClipRgn(dc, nullptr), ERROR);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 1, 1), ERROR);
    EXPECT_EQ(zwin_surface_pixels(dc, nullptr, nullptr), nullptr);
    EXPECT_FALSE(zwin_surface_destroy(dc));
    EXPECT_FALSE(zwin_surface_png(dc, "/dev/null"));
  }
  for (HANDLE object : {HANDLE{nullptr}, gone_dc, never, region, surface}) {
    EXPECT_EQ(GetObject(object, sizeof bm, &bm), 0);
    // The DC is new and valid, so a refusal can come from the object alone.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, object), nullptr);
    DeleteDC(dc);
  }
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(surface));  // a DC is not an object to delete
  EXPECT_FALSE(DeleteDC(surface));      // surfaces go with zwin_surface_destroy
  EXPECT_EQ(SelectClipRgn(surface, bitmap), ERROR);
  // Deleting these succeeds after the refused calls above, which shows that those calls left the
  // objects alive.
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(zwin_surface_destroy(surface));
}

TEST(GdiTest, SurfacesOfBadSizesAreRefused) {
  for (auto [w, h] : {std::pair{0, 0}, {-4, 4}, {4, -4}, {16385, 1}, {1, 16385}})
    EXPECT_EQ(zwin_surface_create(w, h), nullptr) << w << " x " << h;
  // 16384 is the largest side accepted, one below the sizes refused above.
  HDC big = zwin_surface_create(16384, 1);
  EXPECT_NE(big, nullptr);
  zwin_surface_destroy(big);
}

}  // namespace
