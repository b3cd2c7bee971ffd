#pragma once
// One location of the TMC location index: keyed by (location code, table
// number << 16 | country code), the QNodes whose location tables describe
// it, each once.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"

namespace zcore {

class tmcIdToQnrMap : public SimpleHashTable::Entry {
 public:
  tmcIdToQnrMap(uint32_t location, uint32_t table_and_country) : Entry(location, table_and_country) {}

  static SimpleHashTable::Key key_of(uint32_t location, uint32_t country, uint32_t table) {
    return {location, table << 16 | country};
  }

  GVector<uint32_t> qnrs;
};

}  // namespace zcore
