#pragma once
// The reader of one QNode's TMC location table (package 32): its segment
// ids, up to kMaxTables (country, table) pairs and, per location record,
// where the record starts. A lookup re-reads one record: its neighbours in
// both directions and the road elements its segment references name.
//
// The package is untrusted: every count is checked against the bits left
// before anything is allocated, and a table that is cut short, overruns or
// runs out of memory leaves the decoder not loaded with nothing kept.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/store/GPackageRef.h"
#include "traffic/location/TMCLocationKey.h"

namespace zcore {

class GMapDataManager;

class GTmcTableDecoder {
 public:
  static constexpr uint32_t kPackage = 32;
  static constexpr uint32_t kMaxTables = 10;
  static constexpr uint32_t kOffsetBuckets = 128;

  // What a lookup did: the decoder could not load its table (kFailed), or
  // found no such location (kNotFound), or read the location's record
  // (kFound; the resolver keeps such a decoder).
  enum LookupResult : uint8_t { kFound, kNotFound, kFailed };

  explicit GTmcTableDecoder(GMapDataManager* manager);
  ~GTmcTableDecoder();
  GTmcTableDecoder(const GTmcTableDecoder&) = delete;
  GTmcTableDecoder& operator=(const GTmcTableDecoder&) = delete;

  // Loads package 32 of the qnr through the manager (nothing when already
  // loaded for it), with the direction option of dataset 0's header.
  void load(uint32_t qnr);
  // Reads a table from bytes that stay alive while the decoder uses them
  // (the fuzz target's and the tests' entry): true when loaded.
  bool parse(uint32_t qnr, const uint8_t* data, uint32_t size, uint8_t direction_option);
  bool is_loaded() const { return m_loaded != 0; }

  // Appends the road elements of the key's location to out: those without
  // direction information, of kind 3, or whose direction bit equals
  // `negative` (ids out already holds are not appended twice). When it
  // appended any, next_positive and next_negative receive the neighbour
  // codes that are positive (the others are left as they are).
  LookupResult lookup(uint32_t qnr, const TMCLocationKey& key, bool negative, GVector<ElementId>& out,
                      uint32_t& next_positive, uint32_t& next_negative);

  // Reads a neighbour reference: the QNode it names from qnr at its level.
  static uint32_t read_neighbour(GBitReader& r, uint32_t qnr);

  uint32_t qnr() const { return m_qnr; }
  uint32_t table_count() const { return m_table_count; }
  uint32_t location_count() const { return m_offsets.size(); }
  uint32_t segment_count() const { return m_segments.size(); }

 private:
  void release();
  // Reads the table of data into the decoder; on failure releases all.
  bool take(uint32_t qnr, const uint8_t* data, uint32_t size, uint8_t direction_option);
  bool read_table();
  // The first kept pair matching the key, or -1.
  int32_t table_index_of(const TMCLocationKey& key) const;

  GMapDataManager* m_manager;
  uint8_t m_loaded = 0;
  SimpleHashTable m_offsets;
  GPackageRef m_package;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_qnr = 0;
  uint32_t m_level = 0;
  uint8_t m_direction_option = 0;
  uint32_t m_countries[kMaxTables] = {};
  uint32_t m_tables[kMaxTables] = {};
  uint32_t m_table_count = 0;
  GVector<ElementId> m_segments;
};

}  // namespace zcore
