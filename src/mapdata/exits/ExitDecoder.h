#pragma once
// The exit records of an exit package (package 71), decoded once. The two
// subclasses read the two package versions and match records to a route by
// their own rules.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/exits/GExitInfo.h"
#include "mapdata/decoders/PackageContext.h"

namespace zcore {

class GNameTable;

class ExitDecoder : public GCachedDecoder {
 public:
  explicit ExitDecoder(const PackageContext& context, GMapDataManager* manager = nullptr)
      : GCachedDecoder(context.qnr, context.package, manager), m_context(context) {}

  // Reads the package: 0, kCorruptRecord (also for a text or id index past
  // its list), kOutOfMemory, or a name block's status. On failure the
  // decoder holds no records.
  Status decode(GBitReader& r) override = 0;

  // The record that matches the route's elements route[0 .. count - 1] at
  // the exit between the elements at from and to, or null. Elements are
  // compared by segment (bits 21 to 23 of the index word do not count).
  virtual const GExitInfo* find(const ElementId* route, uint32_t count, uint32_t from, uint32_t to) const = 0;

  uint32_t record_count() const { return m_records.size(); }
  const GExitInfo* record(uint32_t i) const { return i < m_records.size() ? m_records.at_ptr(i) : nullptr; }

 protected:
  // A name block that must hold at least `need` texts.
  Status read_names(GBitReader& r, GNameTable& names, uint64_t need) const;
  // Empties the records after a failed decode; answers s.
  Status fail(Status s) {
    m_records.clear();
    return s;
  }

  PackageContext m_context;
  GVector<GExitInfo> m_records;
};

}  // namespace zcore
