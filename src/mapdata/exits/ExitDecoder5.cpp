/*
 * Decodes exit records stored column by column: ids, names and kinds for every record come first,
 * then the entry counts, the entry texts and the direction bits. The columns must be read in this
 * order, since the counts size the later blocks. The search returns the first record whose first
 * id matches the route element at from, and ignores where the exit leads.
 */
#include "mapdata/exits/ExitDecoder5.h"

#include "mapdata/names/GNameTable.h"
#include "mapdata/decoders/GSegmentIdReader.h"

namespace zcore {

Status ExitDecoder5::decode(GBitReader& r) {
  fail(kOk);
  // A record takes at least one bit in each id list, its kind bit and its
  // entry count.
  const uint32_t n = r.read_gamma();
  if (n == 0 || r.overrun() || uint64_t{n} * 4 > r.remaining_bits()) return kCorruptRecord;
  GVector<ElementId> first_ids;
  GVector<ElementId> second_ids;
  Status s = read_segment_id_list(r, n, first_ids);
  if (s == kOk) s = read_segment_id_list(r, n, second_ids);
  // No record exists yet at this point, so a plain return still leaves the decoder empty.
  if (s != kOk) return s;
  GNameTable c;
  GNameTable d;
  // Asking for n texts in each block keeps name(i) in range for every record below.
  if ((s = read_names(r, c, n)) != kOk || (s = read_names(r, d, n)) != kOk) return s;
  if (m_records.resize(n) != 0) return fail(kOutOfMemory);
  for (uint32_t i = 0; i < n; ++i) {
    GExitInfo& e = m_records[i];
    e.kind = static_cast<uint8_t>(r.read_bit());
    if (assign_text(e.first_text, c.name(i)) != kOk || assign_text(e.second_text, d.name(i)) != kOk ||
        e.add_id(first_ids[i]) != kOk || e.add_id(second_ids[i]) != kOk)
      return fail(kOutOfMemory);
  }
  GVector<uint32_t> entry_counts;
  if (entry_counts.resize(n) != 0) return fail(kOutOfMemory);
  uint64_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = r.read_gamma();
    if (k == 0) return fail(kCorruptRecord);
    // Counts are stored one higher: codes 1, 3, 2 mean 0, 2 and 1 entry pairs, a total of 3.
    entry_counts[i] = k - 1;
    total += k - 1;
  }
  if (r.overrun()) return fail(kCorruptRecord);
  GNameTable e_names;
  GNameTable f_names;
  if ((s = read_names(r, e_names, total)) != kOk || (s = read_names(r, f_names, total)) != kOk) return fail(s);
  // One bit per entry pair.
  if (total > r.remaining_bits()) return fail(kCorruptRecord);
  // This index runs on across records. With pair counts 0, 2, 1 the second record takes texts 0
  // and 1, the third takes text 2.
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++i) {
    GExitInfo& e = m_records[i];
    if (e.entries.reserve(2 * entry_counts[i]) != 0) return fail(kOutOfMemory);
    for (uint32_t q = 0; q < entry_counts[i]; ++q, ++k) {
      const uint8_t direction = r.read_bit() ? 2 : 0;
      // A pair becomes two entries, of types 0 and 1 when the bit is clear and 2 and 3 when it is
      // set.
      if (e.add_entry(e_names.name(k), direction) != kOk || e.add_entry(f_names.name(k), direction + 1) != kOk)
        return fail(kOutOfMemory);
    }
  }
  return r.overrun() ? fail(kCorruptRecord) : kOk;
}

const GExitInfo* ExitDecoder5::find(const ElementId* route, uint32_t count, uint32_t from, uint32_t) const {
  if (!route || from >= count) return nullptr;
  for (const GExitInfo& e : m_records)
    if (same_segment(e.ids[0], route[from])) return &e;
  return nullptr;
}

}  // namespace zcore
