#pragma once
// One segment of a junction table (GSegIdMap), keyed by its id (index word,
// qnr): its local index and where the junction records at its two ends lie.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

struct segIdMapEntry : SimpleHashTable::Entry {
  explicit segIdMapEntry(const ElementId& id) : Entry(id.index_word, id.qnr) {}

  int16_t local_index = -1;     // -1 unset
  uint32_t start_junction = 0;  // bit position of the junction record at the segment's start, 0 none
  uint32_t end_junction = 0;    // the same at its end
};

}  // namespace zcore
