#pragma once
// One entry of the disk cache's download-state and failed-open tables:
// keyed by (id, kind), with a status and a byte count.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "mapdata/store/HeapEntry.h"

namespace zcore {

class QblockEntry : public SimpleHashTable::Entry, public HeapEntry {
 public:
  // Kinds: node files end in ".cdt"; any other extension is kind 1.
  enum : uint32_t { kNodeFile = 0, kOtherFile = 1 };

  QblockEntry(uint32_t id, uint32_t kind, Status status, uint32_t bytes)
      : Entry(id, kind), status(status), bytes(bytes) {}

  uint32_t id() const { return key_lo; }
  uint32_t kind() const { return key_hi; }

  // 0 done, 0x48000002 pending, 0x48000001 failed, or the error of a failed
  // open.
  Status status;
  uint32_t bytes;
};

}  // namespace zcore
