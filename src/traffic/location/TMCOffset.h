#pragma once
// Where a location's record starts in a QNode's location table: keyed by
// (location code, table index), the bit position from the package start.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"

namespace zcore {

class TMCOffset : public SimpleHashTable::Entry {
 public:
  TMCOffset(uint32_t location, uint32_t table_index, uint32_t bit_position)
      : Entry(location, table_index), position(bit_position) {}

  uint32_t position;
};

}  // namespace zcore
