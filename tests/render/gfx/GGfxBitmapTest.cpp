// BMP file images and stretched or shaded BMCacheEntry bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/memory/Mem.h"
#include "render/image/BMCacheEntry.h"
#include "render/image/BmpImage.h"
#include "render/image/ImageFormat.h"
#include "render/gfx/PixelMix.h"
#include "render/RenderTestSupport.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

// Draws BMP file images and BMCacheEntry bitmaps onto small in-memory canvases and compares single
// pixels and painted-pixel counts with literal words or with the results of mix, blend and shade.
// Colour words hold red in the low byte and alpha in the top byte. The bmp_file helper builds a
// complete file in a vector, while entry wraps a copy of raw pixel bytes in a heap object that the
// caller must hold. The closing tests draw nothing: they follow an entry's cached flag through the
// constructor, SimpleHashTable and release.
class GGfxBitmaps : public zgeo_test::RenderTest {};

// The count_not checks take this as the untouched background, so a painted pixel must differ from
// it to be counted.
constexpr uint32_t kBlack = 0xFF000000;

// A BMP file image with 24 or 32 bits; rows given top first as B, G, R(, A).
std::vector<uint8_t> bmp_file(int32_t w, int32_t h, int bits, bool top_down, const std::vector<uint8_t>& rows) {
  const int bytes = bits / 8;
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits need 9 bytes and occupy 12.
  const size_t row_bytes = (static_cast<size_t>(w) * bytes + 3) & ~size_t{3};
  std::vector<uint8_t> f(54 + row_bytes * h, 0);
  // Pixels start at 54, after the 14-byte file header and the 40-byte info header.
  f[0] = 'B', f[1] = 'M', f[10] = 54, f[14] = 40;
  // Just the low byte of the width is written, so w must stay below 256.
  f[18] = static_cast<uint8_t>(w);
  // A negative height marks rows stored top first; -2 becomes 0xFFFE, written low byte first.
  const int16_t hh = static_cast<int16_t>(top_down ? -h : h);
  f[22] = static_cast<uint8_t>(hh), f[23] = static_cast<uint8_t>(hh >> 8);
  f[26] = 1, f[28] = static_cast<uint8_t>(bits);
  for (int32_t r = 0; r < h; ++r) {
    // Bottom-up files hold the last row first: with h = 2, picture row 0 goes to stored row 1.
    const int32_t stored = top_down ? r : h - 1 - r;
    // The input rows are packed without padding, so source and destination advance by different
    // amounts.
    std::memcpy(f.data() + 54 + row_bytes * stored, rows.data() + static_cast<size_t>(r) * w * bytes,
                static_cast<size_t>(w) * bytes);
  }
  return f;
}

// The width of 3 leaves 3 padding bytes per row, so a reader that ignored the padding would
// misplace the second row.
TEST_F(GGfxBitmaps, BmpTopDownAndBottomUpGiveTheSamePicture) {
  // 3 x 2 pixels, 24 bits: a row of red, green, blue over a row of white.
  const std::vector<uint8_t> rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  Canvas a(6, 4), b(6, 4);
  a.gfx.draw_bmp(1, 1, bmp_file(3, 2, 24, true, rows).data());
  b.gfx.draw_bmp(1, 1, bmp_file(3, 2, 24, false, rows).data());
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.at(1, 1), 0xFF0000FFu);
  EXPECT_EQ(a.at(3, 1), 0xFFFF0000u);
  EXPECT_EQ(a.at(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(a.count_not(kBlack), 6);
}

TEST_F(GGfxBitmaps, Bmp32MixesWithItsOwnAlpha) {
  // Alpha 0 keeps the destination's colour; alpha 255 mixes (1/256 kept).
  const std::vector<uint8_t> rows = {255, 255, 255, 0, 255, 255, 255, 255};
  Canvas c(4, 1, 0xFF336699);
  c.gfx.draw_bmp(0, 0, bmp_file(2, 1, 32, true, rows).data());
  EXPECT_EQ(c.at(0, 0), 0xFF336699u);
  EXPECT_EQ(c.at(1, 0), mix(0xFFFFFFFF, 0xFF336699, 255));
}

TEST_F(GGfxBitmaps, BmpRejectsOtherLayoutsAndClips) {
  const std::vector<uint8_t> rows(4 * 4 * 3, 255);
  // Each bad case changes one header byte of this file: signature, plane count, bit depth or
  // compression.
  auto good = bmp_file(4, 4, 24, true, rows);
  struct Case {
    size_t offset;
    uint8_t value;
  } bad[] = {{0, 'X'}, {26, 2}, {28, 8}, {30, 1}};
  for (const Case& t : bad) {
    auto f = good;
    f[t.offset] = t.value;
    Canvas c(8, 8);
    c.gfx.draw_bmp(0, 0, f.data());
    EXPECT_EQ(c.count_not(kBlack), 0) << t.offset;
  }
  Canvas c(8, 8);
  c.gfx.draw_bmp(0, 0, nullptr);
  c.gfx.set_clip(2, 2, 3, 3);
  c.gfx.draw_bmp(1, 1, good.data());
  // The image covers 1 to 4 and the clip 2 to 4 on both axes, leaving 3 x 3 pixels; the null image
  // before it added none.
  EXPECT_EQ(c.count_not(kBlack), 9);
  c.gfx.draw_bmp(5, 5, good.data());  // wholly outside the clip
  EXPECT_EQ(c.count_not(kBlack), 9);
}

// A status of 0 from mem_alloc means success. The returned entry is allocated with new, so callers
// wrap it in a unique_ptr or hand it to a cache.
BMCacheEntry* entry(uint32_t w, uint32_t h, uint32_t format, const std::vector<uint8_t>& bytes, uint32_t k0 = 1,
                    uint32_t k1 = 2) {
  uint8_t* px = nullptr;
  EXPECT_EQ(mem_alloc(bytes.size(), &px), 0u);
  std::memcpy(px, bytes.data(), bytes.size());
  return new BMCacheEntry(k0, k1, w, h, px, format);
}

TEST_F(GGfxBitmaps, StretchRepeatsSourcePixelsExactly) {
  // 2 x 2 RGBA words onto 4 x 4: each source pixel becomes a 2 x 2 block.
  std::unique_ptr<BMCacheEntry> b(entry(2, 2, kImageRgbaWord,
                                        {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255}));
  Canvas c(6, 6);
  c.gfx.draw_bitmap_scaled(1, 1, 5, 5, b.get(), 255);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // The red byte numbers the source pixels from 1: x = 3, y = 2 gives 1 + 1 + 2 = 4, the
      // bottom-right one.
      EXPECT_EQ(c.at(1 + x, 1 + y), 0xFF000000u | (1 + x / 2 + 2 * (y / 2))) << x << "," << y;
    }
  }
  EXPECT_EQ(c.count_not(kBlack), 16);
  c.gfx.draw_bitmap_scaled(2, 0, 2, 6, b.get(), 255);  // x1 == x0
  c.gfx.draw_bitmap_scaled(0, 0, 0, 0, nullptr, 255);
  EXPECT_EQ(c.count_not(kBlack), 16);
}

// Four-byte formats keep their alpha byte of 0, while the 24-bit and 565 formats gain alpha 255.
// In the 565 case the bytes 1F 00 form 0x001F, whose blue of 31 widens to 31 << 3 = 0xF8.
TEST_F(GGfxBitmaps, StretchBlendsWithTheConstantAlphaAndReadsEveryFormat) {
  struct Case {
    uint32_t format;
    std::vector<uint8_t> bytes;  // one 1 x 2 bitmap: top pixel, bottom pixel
    uint32_t top, bottom;
  } cases[] = {
      {kImageRgbaWord, {10, 20, 30, 0, 40, 50, 60, 0}, 0x001E140Au, 0x003C3228u},
      {kImageRgbaBottomUp, {10, 20, 30, 0, 40, 50, 60, 0}, 0x003C3228u, 0x001E140Au},
      {kImageBgra, {10, 20, 30, 0, 40, 50, 60, 0}, 0x000A141Eu, 0x0028323Cu},
      {kImageRgb24, {10, 20, 30, 40, 50, 60}, 0xFF1E140Au, 0xFF3C3228u},
      {kImageRgb565, {0x1F, 0x00, 0x00, 0xF8}, 0xFFF80000u, 0xFF0000F8u},
  };
  for (const Case& t : cases) {
    std::unique_ptr<BMCacheEntry> b(entry(1, 2, t.format, t.bytes));
    Canvas c(1, 2);
    c.gfx.draw_bitmap_scaled(0, 0, 1, 2, b.get(), 255);  // full alpha: the source word
    EXPECT_EQ(c.at(0, 0), t.top) << t.format;
    EXPECT_EQ(c.at(0, 1), t.bottom) << t.format;
  }
  std::unique_ptr<BMCacheEntry> b(entry(1, 1, kImageRgb24, {200, 100, 0}));
  Canvas c(1, 1, 0xFF0000FF);
  c.gfx.draw_bitmap_scaled(0, 0, 1, 1, b.get(), 100);
  // Bytes 200, 100, 0 widen to the word 0xFF0064C8 before the constant alpha is applied.
  EXPECT_EQ(c.at(0, 0), blend(0xFF0064C8, 0xFF0000FF, 100));
}

TEST_F(GGfxBitmaps, ClippedStretchAdvancesTheSource) {
  // 4 x 1 source onto 8 x 1, the left half clipped away.
  std::unique_ptr<BMCacheEntry> b(entry(4, 1, kImageRgb24, {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}));
  Canvas c(8, 1);
  c.gfx.set_clip(4, 0, 4, 1);
  c.gfx.draw_bitmap_scaled(0, 0, 8, 1, b.get(), 255);
  EXPECT_EQ(c.at(3, 0), kBlack);
  // Destination x = 4 maps to source pixel 4 * 4 / 8 = 2, whose red is 3; restarting the source at
  // the clip edge would give 1.
  EXPECT_EQ(c.at(4, 0), 0xFF000003u);
  EXPECT_EQ(c.at(7, 0), 0xFF000004u);
}

TEST_F(GGfxBitmaps, ShadedStretchInterpolatesTheCorners) {
  std::vector<uint8_t> white(4 * 4 * 3, 200);
  std::unique_ptr<BMCacheEntry> b(entry(4, 4, kImageRgb24, white));
  Canvas c(4, 4, 0x00FFFFFF);
  // Brightness (x 256) 0 at the left, 256 * 128 at the right (width 4).
  const int32_t shading[10] = {0, 0, 0, 0, 4, 4, 0, 128 * 256, 0, 128 * 256};
  c.gfx.draw_bitmap_shaded(0, 0, 4, 4, b.get(), shading);
  for (int32_t x = 0; x < 4; ++x) {
    // Brightness grows linearly from the left edge: x = 2 gives 32768 * 2 / 4 = 16384, and >> 8
    // leaves 64.
    const int32_t v = (128 * 256 * x / 4) >> 8;
    EXPECT_EQ(c.at(x, 2), shade(0xFFC8C8C8, v)) << x;
  }
  // At 255 and above the source is written unchanged, opaque.
  const int32_t bright[10] = {0, 0, 0, 0, 4, 4, 70000, 70000, 70000, 70000};
  // 70000 >> 8 is 273, which is past the limit of 255 at all four corners.
  c.gfx.draw_bitmap_shaded(0, 0, 4, 4, b.get(), bright);
  EXPECT_EQ(c.at(1, 1), 0xFFC8C8C8u);
}

TEST(BMCacheEntryTest, ConstructorSetsTheFlags) {
  uint8_t* px = nullptr;
  ASSERT_EQ(mem_alloc(16, &px), 0u);
  BMCacheEntry e(7, 9, 2, 2, px, kImageRgbaWord);
  EXPECT_EQ(e.cached, 1);
  EXPECT_EQ(e.flag2, 0);
  EXPECT_EQ(e.flag3, 8);
  EXPECT_EQ(e.key_lo, 7u);
  EXPECT_EQ(e.key_hi, 9u);
}

}  // namespace

namespace {

zcore::BMCacheEntry* tile(uint32_t k0, uint32_t k1) { return entry(1, 1, zcore::kImageRgbaWord, {0, 0, 0, 0}, k0, k1); }

// Without a table, release just clears the cached flag; with one, it removes and deletes an entry
// whose flag is already clear.
TEST(BMCacheEntryTest, ReleaseClearsTheFlagOrDeletesUnusedEntries) {
  zcore::SimpleHashTable cache(16);
  zcore::BMCacheEntry* a = tile(1, 2);
  zcore::BMCacheEntry* b = tile(3, 4);
  cache.insert(a);
  cache.insert(b);
  zcore::BMCacheEntry::release(a, nullptr);  // frame start: unused from now on
  EXPECT_EQ(a->cached, 0);
  EXPECT_EQ(cache.size(), 2u);
  zcore::BMCacheEntry::release(b, &cache);  // still cached: stays
  EXPECT_EQ(cache.find({3, 4}), b);
  // The pointer a is dangling after this call, so the checks below look it up by key.
  zcore::BMCacheEntry::release(a, &cache);  // taken out and deleted
  EXPECT_EQ(cache.find({1, 2}), nullptr);
  EXPECT_EQ(cache.size(), 1u);
}

// Both entries share one key, so removal has to match the entry's address; removing the first key
// match could unlink the wrong one.
TEST(BMCacheEntryTest, ReleaseTakesOutThatEntryAmongEqualKeys) {
  zcore::SimpleHashTable cache(16);
  zcore::BMCacheEntry* old_entry = tile(5, 6);
  zcore::BMCacheEntry* new_entry = tile(5, 6);
  cache.insert(old_entry);
  cache.insert(new_entry);
  // Marks the entry unused directly, as release with a null table would.
  old_entry->cached = 0;
  zcore::BMCacheEntry::release(old_entry, &cache);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find({5, 6}), new_entry);
}

}  // namespace
