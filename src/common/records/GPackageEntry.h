#pragma once
// One package of a map-data node record: where its body lies and, once
// loaded, its bytes. GFile::read_at fills the bytes; the map-data store
// keeps the use count.
#include <cstdint>

namespace zcore {

struct GPackageEntry {
  // A use count that reached this value no longer counts: the entry is
  // pinned, its bytes stay loaded for as long as its record lives.
  static constexpr uint16_t kPinned = 0xFFFF;

  uint32_t offset = 0;      // of the body, from the record's first body
  uint32_t size = 0;        // body bytes
  uint8_t* data = nullptr;  // loaded bytes (mem_alloc) or borrowed ones; null until loaded
  uint16_t use_count = 0;   // holders of the loaded bytes, or kPinned
  uint8_t borrowed = 0;     // 1: data points into a memory file and is not owned
};

}  // namespace zcore
