#include "routing/speeds/SpeedPatternTile.h"

#include "common/coding/GBitReader.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {
namespace {

// A count (gamma - 1), a Rice parameter (gamma - 1) and count Rice values
// kept as bytes. Every value takes at least k + 1 bits, so a count the bits
// left cannot hold is refused before anything is allocated.
bool read_values(GBitReader& r, uint32_t count, GVector<uint8_t>& out) {
  const uint32_t k = r.read_gamma() - 1;
  if (r.overrun() || k > 32) return false;
  if (count > r.remaining_bits() / (k + 1)) return false;
  if (out.resize(count) != 0) return false;
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(r.read_rice(k));
  return !r.overrun();
}

bool read_counted(GBitReader& r, GVector<uint8_t>& out) {
  const uint32_t count = r.read_gamma() - 1;
  return !r.overrun() && read_values(r, count, out);
}

// Breakpoints, runs, then one speed per run.
bool read_day_table(GBitReader& r, SpeedDayTable& t) {
  if (!read_counted(r, t.breakpoints) || !read_counted(r, t.runs)) return false;
  return read_values(r, t.runs.size(), t.speeds);
}

}  // namespace

int32_t day_table_of(uint32_t weekday) {
  if (weekday <= 3) return 0;
  if (weekday == 4) return 1;
  if (weekday <= 6) return 2;
  return -1;
}

Status speed_at_hour(const SpeedDayTable& table, uint32_t hour, uint8_t& speed) {
  uint32_t k = 0;
  while (k < table.breakpoints.size() && table.breakpoints[k] < hour) ++k;
  uint32_t j = 0;
  while (j < table.runs.size() && k >= table.runs[j]) k -= table.runs[j++];
  if (j >= table.speeds.size()) return 1;
  speed = table.speeds[j];
  return kOk;
}

void SpeedPatternTile::clear() {
  m_ids.clear();
  for (auto& tables : m_tables) tables.clear();
  m_loaded = false;
  m_qnr = 0;
}

Status SpeedPatternTile::load(uint32_t qnr) {
  if (m_loaded && m_qnr == qnr) return kOk;
  clear();
  if (!m_manager) return 1;
  GPackageRef ref;
  const Status s = m_manager->get_package(qnr, kSpeedPatternPackage, ref);
  if (s != kOk) return s;
  return decode(ref.data(), ref.size(), qnr);
}

Status SpeedPatternTile::decode(const uint8_t* data, uint32_t size, uint32_t qnr) {
  clear();
  GBitReader r(data, size);
  const uint32_t count = read_count(r);
  if (r.overrun()) return kCorruptRecord;
  if (const Status s = read_segment_id_list(r, count, m_ids); s != kOk) {
    clear();
    return s;
  }
  for (auto& tables : m_tables) {
    if (tables.resize(count) != 0) {
      clear();
      return kOutOfMemory;
    }
  }
  // Reading stops once the position is past the package size minus 4:
  // before every table and after every segment.
  const int64_t stop = static_cast<int64_t>(size) - 4;
  auto past = [&] { return static_cast<int64_t>(r.position() / 8) > stop; };
  bool reading = true;
  for (uint32_t i = 0; i < count && reading; ++i) {
    for (uint32_t t = 0; t < 3 && reading; ++t) {
      if (past()) {
        reading = false;
      } else if (!read_day_table(r, m_tables[t][i])) {
        // A table that runs past the bytes stays empty, and so do the rest.
        SpeedDayTable& cut = m_tables[t][i];
        cut.breakpoints.clear();
        cut.runs.clear();
        cut.speeds.clear();
        reading = false;
      }
    }
    if (reading && past()) reading = false;
  }
  m_loaded = true;
  m_qnr = qnr;
  return kOk;
}

int32_t SpeedPatternTile::find(const ElementId& id) const {
  int32_t lo = 0, hi = static_cast<int32_t>(m_ids.size()) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const ElementId& m = m_ids[static_cast<uint32_t>(mid)];
    if (m.qnr == id.qnr && m.index_word == id.index_word) return mid;
    if (m.qnr < id.qnr || (m.qnr == id.qnr && m.index_word < id.index_word)) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

}  // namespace zcore
