#pragma once
// A decoded bitmap (tile, placeholder or icon) as the renderer stretches and
// transforms it, kept in per-layer bitmap caches keyed by two 32-bit words.
#include <cstdint>

namespace zcore {

class BMCacheEntry {
 public:
  // Takes ownership of pixels (allocated with mem_alloc).
  BMCacheEntry(uint32_t key0, uint32_t key1, uint32_t width, uint32_t height, uint8_t* pixels,
               uint32_t format);
  virtual ~BMCacheEntry();
  BMCacheEntry(const BMCacheEntry&) = delete;
  BMCacheEntry& operator=(const BMCacheEntry&) = delete;

  uint32_t key0() const { return m_key0; }
  uint32_t key1() const { return m_key1; }

  uint32_t width;
  uint32_t height;
  uint8_t* pixels;
  uint8_t cached;  // 1 while a frame uses the entry
  uint8_t flag2;
  uint8_t flag3;
  uint32_t format;  // ImageFormat

 private:
  uint32_t m_key0;
  uint32_t m_key1;
};

}  // namespace zcore
