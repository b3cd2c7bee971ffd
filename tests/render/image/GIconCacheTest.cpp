// The icon edge by zoom level and the renderer's table of SVG icon bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/SvgTestSupport.h"
#include "common/memory/Mem.h"
#include "fixtures/SvgCorpus.h"
#include "render/image/GIconCache.h"

namespace {

// Reads the width from the BMP header, four bytes at offset 18, lowest first. The top byte is
// widened to unsigned before its shift, as a value of 128 or more would not fit a signed int. The
// pointer must not be null.
uint32_t bmp_width(const uint8_t* bmp) { return bmp[18] | bmp[19] << 8 | bmp[20] << 16 | uint32_t{bmp[21]} << 24; }

const zgeo_fixtures::SvgDocument& kPin = zgeo_fixtures::kSvgPin;
const zgeo_fixtures::SvgDocument& kWarning = zgeo_fixtures::kSvgWarning;

TEST(GIconCache, IconEdgeGrowsFromZoom13) {
  for (uint32_t z = 0; z <= 12; ++z) EXPECT_EQ(zcore::GIconCache::get_icon_size(z), 16) << z;
  EXPECT_EQ(zcore::GIconCache::get_icon_size(13), 20);
  EXPECT_EQ(zcore::GIconCache::get_icon_size(14), 24);
  EXPECT_EQ(zcore::GIconCache::get_icon_size(15), 30);
  EXPECT_EQ(zcore::GIconCache::get_icon_size(40), 30);
}

TEST(GIconCache, KeysAreTheAddressAndTheSize) {
  const char* doc = kPin.text;
  // Only the low 32 bits of the address enter the key, also where pointers are 64 bits wide.
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(doc));
  EXPECT_EQ(zcore::GIconCache::svg_key(doc, 16, 20), (zcore::SimpleHashTable::Key{address, 16u << 16 | 20u}));
  // Label keys carry 0 in the place of the address, which keeps them apart from the keys of SVG
  // documents.
  EXPECT_EQ(zcore::GIconCache::label_key(3, 7), (zcore::SimpleHashTable::Key{0, 3u << 16 | 7u}));
}

TEST(GIconCache, RendersEachDocumentAndSizeOnce) {
  zcore::GIconCache cache;
  // The returned bitmap remains the cache's: callers compare and read it but do not free it.
  uint8_t* a16 = cache.get_svg_icon(kPin.text, kPin.length(), 16, 16);
  ASSERT_NE(a16, nullptr);
  EXPECT_EQ(bmp_width(a16), 16u);
  uint8_t* a20 = cache.get_svg_icon(kPin.text, kPin.length(), 20, 20);
  ASSERT_NE(a20, nullptr);
  EXPECT_NE(a16, a20);
  EXPECT_EQ(bmp_width(a20), 20u);
  EXPECT_EQ(cache.size(), 2u);
  // The same pointer shows that the stored bitmap was returned and not rendered again.
  EXPECT_EQ(cache.get_svg_icon(kPin.text, kPin.length(), 16, 16), a16);
  EXPECT_EQ(cache.size(), 2u);
  // A copy of the text at another address is another icon.
  const std::string copy = kPin.text;
  EXPECT_NE(cache.get_svg_icon(copy.data(), kPin.length(), 16, 16), a16);
  EXPECT_EQ(cache.size(), 3u);
}

TEST(GIconCache, AnIconDrawnEveryFrameSurvivesTheSweeps) {
  zcore::GIconCache cache;
  uint8_t* kept = cache.get_svg_icon(kPin.text, kPin.length(), 24, 24);
  ASSERT_NE(cache.get_svg_icon(kWarning.text, kWarning.length(), 24, 24), nullptr);
  cache.set_sweep_flag();
  cache.sweep();  // both were used in this frame
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_FALSE(cache.sweep_flag());
  for (int frame = 0; frame < 3; ++frame) {
    // Fetching the icon marks it as used, which carries it through the next sweep. The warning
    // icon goes in the first round, although the sweep flag is already clear: sweep itself does
    // not depend on the flag.
    EXPECT_EQ(cache.get_svg_icon(kPin.text, kPin.length(), 24, 24), kept);
    cache.sweep();
    // The warning icon was not drawn since the sweep before.
    EXPECT_EQ(cache.size(), 1u) << frame;
  }
}

TEST(GIconCache, WhatCannotBeRenderedIsNotCached) {
  zcore::GIconCache cache;
  {
    zcore::ScopedAllocFailure no_memory(0);
    EXPECT_EQ(cache.get_svg_icon(kPin.text, kPin.length(), 16, 16), nullptr);
    // A second failing request, followed by the size check, shows that a failure leaves no entry
    // behind. The request after the memory returns can therefore succeed.
    EXPECT_EQ(cache.get_svg_icon(kPin.text, kPin.length(), 16, 16), nullptr);
  }
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.get_svg_icon(kPin.text, kPin.length(), 0, 16), nullptr);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_NE(cache.get_svg_icon(kPin.text, kPin.length(), 16, 16), nullptr);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(GIconCache, SizesThatFoldToOneKeyAreNotConfused) {
  // 65552 << 16 keeps the bits of 16 << 16 only.
  zcore::GIconCache cache;
  uint8_t* small = cache.get_svg_icon(kPin.text, kPin.length(), 16, 16);
  ASSERT_NE(small, nullptr);
  // 65552 is 0x10010, and shifted left by 16 in 32 bits it leaves 0x00100000, the same as 16 <<
  // 16. The key alone cannot tell the two widths apart.
  EXPECT_EQ(zcore::GIconCache::svg_key(kPin.text, 65552, 16), zcore::GIconCache::svg_key(kPin.text, 16, 16));
  uint8_t* wide = cache.get_svg_icon(kPin.text, kPin.length(), 65552, 16);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(bmp_width(wide), 65552u);
  // Still one entry: the wide bitmap took the place of the small one, so the pointer in small must
  // not be read from here on. The last request swaps them back.
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(bmp_width(cache.get_svg_icon(kPin.text, kPin.length(), 16, 16)), 16u);
}

TEST(GIconCache, LabelEntriesAndTheirMisses) {
  zcore::GIconCache cache;
  uint8_t* bmp = nullptr;
  ASSERT_EQ(zcore::mem_alloc(60, &bmp), 0u);
  const zcore::SimpleHashTable::Key key = zcore::GIconCache::label_key(7, 2);
  // The entry and its bitmap pass to the cache, so the test frees neither.
  cache.insert(new zcore::GCachedIcon(key, nullptr, 1, 1, bmp, 99));
  // This lookup also counts as a use, so the entry outlasts the first sweep below and falls to the
  // second.
  zcore::GCachedIcon* hit = cache.find(key);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->auxiliary, 99u);
  EXPECT_EQ(hit->bitmap, bmp);
  EXPECT_EQ(cache.find(zcore::GIconCache::label_key(7, 3)), nullptr);

  // Kind 245 is the one recorded at the start.
  cache.note_label_miss(245);
  EXPECT_FALSE(cache.sweep_flag());
  // A miss of a kind other than the recorded one asks for a sweep and is recorded in its turn. The
  // sweep clears the flag but not the kind, so a second miss of 7 asks for nothing, while 8 does.
  cache.note_label_miss(7);
  EXPECT_TRUE(cache.sweep_flag());
  cache.sweep();
  cache.note_label_miss(7);
  EXPECT_FALSE(cache.sweep_flag());
  cache.note_label_miss(8);
  EXPECT_TRUE(cache.sweep_flag());
  cache.sweep();  // the entry was not found since the previous sweep
  EXPECT_EQ(cache.find(key), nullptr);
}

}  // namespace
