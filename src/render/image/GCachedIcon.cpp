/*
 * Ties a bitmap's lifetime to its table entry: the constructor keeps the pointer without copying
 * pixels, and deleting the entry frees them.
 */
#include "render/image/GCachedIcon.h"

#include "common/memory/Mem.h"

namespace zcore {

GCachedIcon::GCachedIcon(SimpleHashTable::Key key, const void* document_, int32_t width_, int32_t height_,
                         uint8_t* bitmap_, uint32_t auxiliary_)
    : SimpleHashTable::Entry(key),
      auxiliary(auxiliary_),
      bitmap(bitmap_),
      document(document_),
      width(width_),
      height(height_) {}

GCachedIcon::~GCachedIcon() { mem_free(&bitmap); }

}  // namespace zcore
