/*
 * Turns tile bytes into cache entries and converts downloaded images to and from their marked disk
 * form. decode_cached_tile first undoes the marking in the caller's buffer, then hands the bytes
 * from the resulting start to decode_tile_entry.
 */
#include "render/layers/tiles/TileImageDecode.h"

#include <cstring>
#include <new>

#include "common/memory/Mem.h"
#include "render/image/GWaveletDecoder.h"
#include "render/image/TileCacheMarkers.h"

namespace zcore {

BMCacheEntry* decode_tile_entry(const uint8_t* data, uint32_t size, uint32_t key0, uint32_t key1, uint32_t format,
                                uint16_t skip_levels) {
  if (!data || size == 0) return nullptr;
  GWaveletDecoder decoder(1024, 3, GWaveletDecoder::kJpegFirst);
  uint32_t width = 0, height = 0;
  uint8_t* pixels = nullptr;
  if (decoder.decode(data, size, &width, &height, &pixels, format, skip_levels) != 0 || !pixels) return nullptr;
  auto* entry = new (std::nothrow) BMCacheEntry(key0, key1, width, height, pixels, format);
  // Without an entry nobody else owns the decoded pixels, so they are freed here.
  if (!entry) mem_free(&pixels);
  return entry;
}

void unmark_cached_tile(uint8_t* bytes, uint32_t size, uint32_t* start) {
  *start = 0;
  if (size < 4) return;
  if (std::memcmp(bytes, kTileCacheMarker2, 4) == 0) {
    *start = 4;
  } else if (std::memcmp(bytes, kTileCacheMarker1, 4) == 0) {
    std::memcpy(bytes, kJpegStartBytes, 4);
  }
}

bool mark_downloaded_tile(uint8_t* bytes, uint32_t size) {
  // The second marker covers bytes 6 to 9, hence the minimum of ten.
  if (size < 10) return false;
  std::memcpy(bytes, kTileCacheMarker1, 4);
  std::memcpy(bytes + 6, kTileCacheMarker2, 4);
  return true;
}

BMCacheEntry* decode_cached_tile(uint8_t* bytes, uint32_t size, uint32_t key0, uint32_t key1, uint32_t format) {
  uint32_t start = 0;
  unmark_cached_tile(bytes, size, &start);
  // A file of just the four bytes of the second marker leaves size 0, which decode_tile_entry
  // answers with null.
  return decode_tile_entry(bytes + start, size - start, key0, key1, format, 0);
}

}  // namespace zcore
