/*
 * Binds a pixel buffer's lifetime to its cache entry, which starts out marked as used by a frame.
 */
#include "render/BMCacheEntry.h"

#include "common/Mem.h"

namespace zcore {

BMCacheEntry::BMCacheEntry(uint32_t key0, uint32_t key1, uint32_t w, uint32_t h, uint8_t* px,
                           uint32_t fmt)
    : width(w), height(h), pixels(px), cached(1), flag2(0), flag3(8), format(fmt), m_key0(key0),
      m_key1(key1) {}

BMCacheEntry::~BMCacheEntry() { mem_free(&pixels); }

}  // namespace zcore
