#pragma once
// A decoded bitmap (tile, placeholder or icon) as the renderer stretches and
// transforms it, kept in per-layer bitmap caches keyed by two 32-bit words.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"

namespace zcore {

class BMCacheEntry : public SimpleHashTable::Entry {
 public:
  // Takes ownership of pixels (allocated with mem_alloc).
  BMCacheEntry(uint32_t key0, uint32_t key1, uint32_t width, uint32_t height, uint8_t* pixels,
               uint32_t format);
  ~BMCacheEntry() override;
  BMCacheEntry(const BMCacheEntry&) = delete;
  BMCacheEntry& operator=(const BMCacheEntry&) = delete;

  // With a cache: an entry whose cached flag is 0 is taken out of the cache
  // and deleted (an entry still cached stays). Without one: only clears the
  // cached flag (the frame start marks every entry unused this way).
  static void release(BMCacheEntry* entry, SimpleHashTable* cache);

  uint32_t width;
  uint32_t height;
  uint8_t* pixels;
  uint8_t cached;  // 1 while a frame uses the entry
  uint8_t flag2;
  uint8_t flag3;
  uint32_t format;  // ImageFormat
};

}  // namespace zcore
