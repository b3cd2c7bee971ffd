// Image tiles as decoded from packages and from disk-cache files with the
// cache markers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/JpegWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "fixtures/WaveletWriter.h"
#include "render/image/ImageFormat.h"
#include "render/image/TileCacheMarkers.h"
#include "render/layers/tiles/TileImageDecode.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

// Wraps the raw pointer so that it is freed on every exit from a test, and a failed decode shows
// as an empty pointer that ASSERT_TRUE and EXPECT_FALSE can test. The fixed 7 and 9 are the key
// halves that the wavelet test expects back in key_lo and key_hi.
std::unique_ptr<BMCacheEntry> decode(const Bytes& b, uint16_t skip = 0, uint32_t format = kImageRgbaWord) {
  return std::unique_ptr<BMCacheEntry>(
      decode_tile_entry(b.data(), static_cast<uint32_t>(b.size()), 7, 9, format, skip));
}

// Takes its bytes by value because the decoder is handed a mutable buffer. Whatever it writes
// stays in this copy, so a caller can still compare its own bytes afterwards, as the round-trip
// test does with marked.
std::unique_ptr<BMCacheEntry> decode_file(Bytes b) {
  return std::unique_ptr<BMCacheEntry>(decode_cached_tile(b.data(), static_cast<uint32_t>(b.size()), 7, 0, 0));
}

// Treats the rows as packed with no padding between them. The width is widened to size_t first so
// the whole product is computed in that type.
std::vector<uint8_t> pixels(const BMCacheEntry& e) {
  return {e.pixels, e.pixels + size_t{e.width} * e.height * bytes_per_pixel(e.format)};
}

}  // namespace

TEST(TileImageDecode, WaveletTilesSkipLevels) {
  zgeo_fixtures::WaveletPlanes p;
  p.width = 64, p.height = 64, p.base_w = 16, p.base_h = 16;
  p.luma.assign(64 * 64, 100 * 16);
  // Each chroma plane holds 64 * 32 samples, half as many as the luma plane.
  p.chroma1.assign(64 * 32, 0);
  p.chroma2.assign(64 * 32, 0);
  const Bytes stream = zgeo_fixtures::write_wavelet(p);
  struct Case {
    uint16_t skip;
    uint32_t side;
  } cases[] = {{0, 64}, {1, 32}, {2, 16}};
  // Every skipped level halves both sides: 64 becomes 32 after one and 16 after two, which is the
  // base size set above.
  for (const Case& c : cases) {
    auto e = decode(stream, c.skip);
    ASSERT_TRUE(e) << c.skip;
    EXPECT_EQ(e->width, c.side);
    EXPECT_EQ(e->height, c.side);
    EXPECT_EQ(e->key_lo, 7u);
    EXPECT_EQ(e->key_hi, 9u);
  }
}

TEST(TileImageDecode, JpegTilesInBothFormats) {
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(32, 16);
  for (uint32_t format : {uint32_t{kImageRgbaWord}, uint32_t{kImageRgb24}}) {
    auto e = decode(jpeg, 0, format);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->width, 32u);
    EXPECT_EQ(e->height, 16u);
    EXPECT_EQ(e->format, format);
  }
  // Twenty bytes cut a JPEG short after its start, and the empty buffer has size 0. Both must give
  // no entry.
  EXPECT_FALSE(decode(Bytes(jpeg.begin(), jpeg.begin() + 20)));
  EXPECT_FALSE(decode({}));
}

TEST(TileImageDecode, CacheFileMarkersRoundTrip) {
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(24, 24);
  const auto plain = decode(jpeg);
  ASSERT_TRUE(plain);
  Bytes marked = zgeo_fixtures::write_marked_tile_file(jpeg);
  // The markers cover bytes 0 to 3 and 6 to 9, so marking an image touches its first ten bytes and
  // needs at least that many.
  EXPECT_EQ(std::memcmp(marked.data(), kTileCacheMarker1, 4), 0);
  EXPECT_EQ(std::memcmp(marked.data() + 6, kTileCacheMarker2, 4), 0);

  // The first marker gives the JPEG start bytes back.
  uint32_t start = 99;
  // Unmarking works in place, so it runs on a copy. The start value of 99 differs from the
  // expected 0, which shows that the call really wrote the offset.
  Bytes restored = marked;
  unmark_cached_tile(restored.data(), static_cast<uint32_t>(restored.size()), &start);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(std::memcmp(restored.data(), kJpegStartBytes, 4), 0);
  const auto from_file = decode_file(marked);
  ASSERT_TRUE(from_file);
  EXPECT_EQ(pixels(*from_file), pixels(*plain));

  // A file starting with the second marker decodes from byte 4.
  Bytes second(jpeg.size() + 4);
  std::memcpy(second.data(), kTileCacheMarker2, 4);
  std::memcpy(second.data() + 4, jpeg.data(), jpeg.size());
  const auto shifted = decode_file(second);
  ASSERT_TRUE(shifted);
  EXPECT_EQ(pixels(*shifted), pixels(*plain));

  // Marking is the writer's inverse: the layer's marking equals the file.
  Bytes mine = jpeg;
  EXPECT_TRUE(mark_downloaded_tile(mine.data(), static_cast<uint32_t>(mine.size())));
  EXPECT_EQ(mine, marked);
  // Nine bytes are one short of the end of the second marker. The refusal must come before any
  // write, so the buffer is compared as well as the result.
  Bytes short_image(9, 1);
  EXPECT_FALSE(mark_downloaded_tile(short_image.data(), 9));
  EXPECT_EQ(short_image, Bytes(9, 1));
}

TEST(TileImageDecode, FilesThatDoNotDecodeGiveNoTile) {
  const Bytes jpeg = zgeo_fixtures::write_test_jpeg(16, 16);
  Bytes cut = zgeo_fixtures::write_marked_tile_file(jpeg);
  cut.resize(cut.size() / 3);
  // Besides the cut file, this tries one shorter than a four-byte marker, one of exactly four
  // bytes and one of plain filler.
  for (const Bytes& b : {cut, Bytes{'Z', 'G', 'T'}, Bytes{'Z', 'T', 'I', 'L'}, Bytes(64, 0xFF)})
    EXPECT_FALSE(decode_file(b));
}
