#pragma once
// One bitmap of a renderer's icon table. SVG icons are keyed by the address
// of their document and their size; the label layer keeps entries of its own
// (document null) with a word of theirs in `auxiliary`.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"

namespace zcore {

class GCachedIcon : public SimpleHashTable::Entry {
 public:
  // Takes ownership of the BMP (allocated with mem_alloc).
  GCachedIcon(SimpleHashTable::Key key, const void* document, int32_t width, int32_t height, uint8_t* bitmap,
              uint32_t auxiliary = 0);
  ~GCachedIcon() override;
  GCachedIcon(const GCachedIcon&) = delete;
  GCachedIcon& operator=(const GCachedIcon&) = delete;

  // Set whenever the entry is handed out, cleared by the sweep.
  uint8_t used = 1;
  uint32_t auxiliary;
  uint8_t* bitmap;
  // What the key was made of, in full: the key keeps only the low 32 bits
  // of the address and 16 bits of each edge.
  const void* document;
  int32_t width;
  int32_t height;
};

}  // namespace zcore
