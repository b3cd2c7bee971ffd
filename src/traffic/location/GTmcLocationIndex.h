#pragma once
// The TMC location index (package 76): for each location, the QNodes whose
// location tables (package 32) describe it. It grows QNode by QNode as
// areas are loaded and reads each QNode's package once.
//
// The package is untrusted: counts and Rice parameters are checked against
// the bits present before anything is allocated, and a package is taken
// only whole.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "traffic/location/TMCLocationKey.h"

namespace zcore {

class GGeoArea;
class GMapDataManager;

class GTmcLocationIndex {
 public:
  static constexpr uint32_t kPackage = 76;
  static constexpr uint32_t kTablePackage = 32;
  static constexpr uint32_t kMaxTables = 10;
  static constexpr uint32_t kBuckets = 1024;

  enum ReadResult : uint8_t { kRead, kEmpty, kCorrupt };

  explicit GTmcLocationIndex(GMapDataManager* manager);
  GTmcLocationIndex(const GTmcLocationIndex&) = delete;
  GTmcLocationIndex& operator=(const GTmcLocationIndex&) = delete;

  // Reads the index package of every present QNode of the area at the
  // package's level that has not been read yet. False when the walk fails
  // or a package is corrupt or cannot be taken for want of memory (the
  // entries read before stay).
  bool load_area(const GGeoArea& area);
  // Reads one QNode's package: its blocks' qnrs moved to table_level.
  // kEmpty for a package without tables (nothing is recorded); kCorrupt
  // leaves the index as it was, unless memory ran out while taking the
  // entries over (each entry stays whole).
  ReadResult read_package(const uint8_t* data, uint32_t size, uint32_t table_level);

  // Appends the qnrs of the key's entry (country and table given).
  void append_qnrs(const TMCLocationKey& key, GVector<uint32_t>& out) const;

  uint32_t entry_count() const { return m_entries.size(); }
  const GVector<uint32_t>& loaded_qnrs() const { return m_loaded; }

 private:
  struct Staged {
    uint32_t location;
    uint32_t country;
    uint32_t table;
    uint32_t qnr;
  };
  bool take(const GVector<Staged>& staged);
  static Status visit(GMapDataManager* manager, uint32_t qnr, void* context);

  GMapDataManager* m_manager;
  uint32_t m_countries[kMaxTables] = {};
  uint32_t m_tables[kMaxTables] = {};
  SimpleHashTable m_entries;
  GVector<uint32_t> m_loaded;
};

}  // namespace zcore
