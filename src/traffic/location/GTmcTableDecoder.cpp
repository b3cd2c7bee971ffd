/*
 * Decodes one QNode's location table in two stages. Loading walks the whole package once, checks
 * its counts and notes in m_offsets the bit position where a location's record starts; lookup then
 * jumps to that position and decodes the one record again. load and parse both end in take, which
 * either leaves a complete table with m_loaded set or releases everything. m_data points at bytes
 * held elsewhere, by m_package after load or by the caller after parse, and must stay valid for
 * later lookups.
 */
#include "traffic/location/GTmcTableDecoder.h"

#include <new>

#include "common/geometry/Qnr.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/store/GMapDataManager.h"
#include "traffic/location/TMCBitCodes.h"
#include "traffic/location/TMCOffset.h"

namespace zcore {
namespace {

// The fewest bits of one (country, table) pair, one location record and
// one segment reference: what counts are checked against.
constexpr uint64_t kMinPairBits = 2;
// One bit each for table index, location code, the two neighbour flags and the reference count.
constexpr uint64_t kMinRecordBits = 5;
constexpr uint64_t kMaxLocations = 32767;

// A location record up to its segment references: its table index, code
// and the neighbour codes it has (0: none).
struct RecordHead {
  uint32_t table_index = 0;
  uint32_t location = 0;
  uint32_t positive = 0;
  uint32_t negative = 0;
};

// Used by both the loading pass and lookup, so the two agree on the record's layout. The neighbour
// QNode references are read only to move past them; the location codes are what is kept.
RecordHead read_record_head(GBitReader& r, uint32_t qnr) {
  RecordHead h;
  h.table_index = read_gamma_minus_one(r) & 0xFF;
  h.location = read_gamma_minus_one(r);
  if (r.read_bit()) {
    h.positive = read_gamma_minus_one(r);
    GTmcTableDecoder::read_neighbour(r, qnr);
  }
  if (r.read_bit()) {
    h.negative = read_gamma_minus_one(r);
    GTmcTableDecoder::read_neighbour(r, qnr);
  }
  return h;
}

// The number of segment references, checked against the bits left.
bool read_reference_count(GBitReader& r, uint32_t bits_per_ref, uint32_t& count) {
  // With direction information a reference takes at least 4 bits, one for the gamma number and
  // three for direction, so 20 references need 80 bits left.
  count = r.read_gamma() & 0xFFFF;
  return !r.overrun() && static_cast<uint64_t>(count) * bits_per_ref <= r.remaining_bits();
}

bool contains(const GVector<ElementId>& ids, const ElementId& id) {
  for (const ElementId& e : ids)
    if (e == id) return true;
  return false;
}

}  // namespace

GTmcTableDecoder::GTmcTableDecoder(GMapDataManager* manager) : m_manager(manager), m_offsets(kOffsetBuckets) {}

GTmcTableDecoder::~GTmcTableDecoder() { release(); }

// Also drops m_data, which may point into the package released here.
void GTmcTableDecoder::release() {
  m_loaded = 0;
  m_offsets.delete_entries();
  m_package.release();
  m_data = nullptr;
  m_size = 0;
  m_table_count = 0;
  m_segments.clear();
}

void GTmcTableDecoder::load(uint32_t qnr) {
  // Only a successful load is remembered; after a failed one the next call tries again.
  if (m_loaded && m_qnr == qnr) return;
  release();
  m_qnr = qnr;
  m_level = qnr_level(qnr);
  if (!m_manager) return;
  // Stays 0 when there is no dataset or header, and references are then read without direction
  // bits.
  uint8_t option = 0;
  if (m_manager->dataset_count() > 0)
    if (const GMapDataHeader* header = m_manager->get_dataset_header(0)) option = header->option21;
  if (m_manager->get_package(qnr, kPackage, m_package) != kOk || m_package.empty()) {
    m_package.release();
    return;
  }
  take(qnr, m_package.data(), m_package.size(), option);
}

bool GTmcTableDecoder::parse(uint32_t qnr, const uint8_t* data, uint32_t size, uint8_t direction_option) {
  release();
  return take(qnr, data, size, direction_option);
}

// The fields are set before read_table because it works from them: the bytes, the qnr and the
// direction option, which decides how long a reference is.
bool GTmcTableDecoder::take(uint32_t qnr, const uint8_t* data, uint32_t size, uint8_t direction_option) {
  m_qnr = qnr;
  m_level = qnr_level(qnr);
  m_data = data;
  m_size = size;
  m_direction_option = direction_option;
  if (!read_table()) {
    release();
    return false;
  }
  m_loaded = 1;
  return true;
}

bool GTmcTableDecoder::read_table() {
  GBitReader r(m_data, m_size);
  const uint32_t segment_count = read_count(r);
  if (r.overrun() || read_segment_id_list(r, segment_count, m_segments) != kOk) return false;

  const uint32_t tables = r.read_gamma();
  if (tables < 1 || r.overrun() || tables * kMinPairBits > r.remaining_bits()) return false;
  // Records may carry a table index up to 255, but lookup asks only for indices of kept pairs, so
  // records of dropped pairs are not found.
  m_table_count = read_tmc_table_pairs(r, tables, kMaxTables, m_countries, m_tables);

  const uint32_t locations = r.read_gamma();
  if (r.overrun() || locations > kMaxLocations || locations * kMinRecordBits > r.remaining_bits()) return false;
  const uint32_t bits_per_ref = m_direction_option >= 1 ? 4 : 1;
  for (uint32_t i = 0; i < locations; ++i) {
    const uint32_t start = r.position();
    const RecordHead head = read_record_head(r, m_qnr);
    uint32_t refs = 0;
    if (!read_reference_count(r, bits_per_ref, refs)) return false;
    // References vary in length and have to be read one by one to reach the next record.
    for (uint32_t k = 0; k < refs; ++k) {
      read_gamma_minus_one(r);
      if (bits_per_ref > 1) r.skip(3);
    }
    if (r.overrun()) return false;
    // The first record of a (location, table index) wins.
    if (m_offsets.find({head.location, head.table_index})) continue;
    auto* offset = new (std::nothrow) TMCOffset(head.location, head.table_index, start);
    if (!offset) return false;
    m_offsets.insert(offset);
  }
  return true;
}

// The prefix selects the form: 0 is qnr itself, 10 plus two bits a side neighbour, 110 plus two
// bits a diagonal one, and 111 a full 30-bit qnr. s is the step between rows: at level 4 it is 16,
// so bits 10 then 01 turn qnr 1000 into 984.
uint32_t GTmcTableDecoder::read_neighbour(GBitReader& r, uint32_t qnr) {
  const uint32_t s = uint32_t{1} << qnr_level(qnr);
  if (!r.read_bit()) return qnr;
  if (!r.read_bit()) {
    switch (r.read_bits(2)) {
      case 0: return qnr - 1;
      case 1: return qnr - s;
      case 2: return qnr + 1;
      default: return qnr + s;
    }
  }
  if (r.read_bit()) return r.read_bits(30);
  switch (r.read_bits(2)) {
    case 0: return qnr - s - 1;
    case 1: return qnr + s - 1;
    case 2: return qnr - s + 1;
    default: return qnr + s + 1;
  }
}

// The position in the pair list is what records store as their table index, so the result serves
// as the second half of the m_offsets key. With pairs (1, 5) and (2, 5), a key of any country and
// table 5 gives 0.
int32_t GTmcTableDecoder::table_index_of(const TMCLocationKey& key) const {
  for (uint32_t i = 0; i < m_table_count; ++i) {
    const bool country = key.country == TMCLocationKey::kAny || key.country == m_countries[i];
    const bool table = key.table == TMCLocationKey::kAny || key.table == m_tables[i];
    if (country && table) return static_cast<int32_t>(i);
  }
  return -1;
}

GTmcTableDecoder::LookupResult GTmcTableDecoder::lookup(uint32_t qnr, const TMCLocationKey& key, bool negative,
                                                        GVector<ElementId>& out, uint32_t& next_positive,
                                                        uint32_t& next_negative) {
  load(qnr);
  if (!m_loaded) return kFailed;
  const int32_t index = table_index_of(key);
  if (index < 0) return kNotFound;
  const auto* offset =
      static_cast<const TMCOffset*>(m_offsets.find({key.location, static_cast<uint32_t>(index)}));
  if (!offset) return kNotFound;

  GBitReader r(m_data, m_size);
  r.skip(offset->position);
  const RecordHead head = read_record_head(r, m_qnr);
  const bool with_direction = m_direction_option >= 1;
  uint32_t refs = 0;
  // The result can be ignored, since the loading pass checked this same count on the same bits.
  read_reference_count(r, with_direction ? 4 : 1, refs);
  bool appended = false;
  for (uint32_t k = 0; k < refs; ++k) {
    const uint32_t segment = read_gamma_minus_one(r) & 0xFFFF;
    bool wanted = true;
    if (with_direction) {
      const uint32_t bit = r.read_bit();
      const uint32_t kind = r.read_bits(2);
      // Kind 3 counts for both directions. Otherwise bit 1 is wanted for negative and bit 0 for
      // positive.
      wanted = kind == 3 || bit == (negative ? 1u : 0u);
    }
    // Tested after the direction bits are read, so a skipped reference still leaves the reader at
    // the next one.
    if (!wanted || segment >= m_segments.size()) continue;
    const ElementId& id = m_segments[segment];
    if (contains(out, id)) {
      // An element already in out, perhaps from a neighbouring QNode's table, still counts as a
      // match, so the chain can go on from this record.
      appended = true;
      continue;
    }
    if (out.push_back(id) != 0) return kFailed;
    appended = true;
  }
  // A record without a matching element must not steer the chain. A code of 0 means no neighbour
  // and leaves the value another QNode may have given.
  if (appended) {
    if (head.positive > 0) next_positive = head.positive;
    if (head.negative > 0) next_negative = head.negative;
  }
  // Returned even when no reference matched the direction, as the location itself is in this
  // table.
  return kFound;
}

}  // namespace zcore
