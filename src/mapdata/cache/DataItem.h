#pragma once
// One entry of the disk cache's record cache: a node record keyed by
// (qnr, source), where source is a dataset index or 65535 for the online
// source. The entry owns the record.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/store/HeapEntry.h"

namespace zcore {

class GQNodeRecord;

class DataItem : public SimpleHashTable::Entry, public HeapEntry {
 public:
  DataItem(uint32_t qnr, uint32_t source, GQNodeRecord* record) : Entry(qnr, source), record(record) {}
  ~DataItem() override;  // deletes the record
  DataItem(const DataItem&) = delete;
  DataItem& operator=(const DataItem&) = delete;

  uint32_t qnr() const { return key_lo; }
  uint32_t source() const { return key_hi; }

  GQNodeRecord* record;
};

}  // namespace zcore
