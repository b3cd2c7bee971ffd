/*
 * Decodes exit records that refer to shared tables, and matches them against a route. The id list
 * and both name blocks are read first, because records hold only indexes into them. Each index is
 * checked as it is read, and a failure empties both the records and the package ids. The search
 * uses the package ids as a quick test before it compares single records.
 */
#include "mapdata/exits/ExitDecoder4.h"

#include "mapdata/names/GNameTable.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {
namespace {

// Occurrences of id among route[begin .. end - 1], by segment.
uint32_t occurrences(const ElementId* route, uint32_t begin, uint32_t end, const ElementId& id) {
  uint32_t n = 0;
  for (uint32_t i = begin; i < end; ++i) n += same_segment(route[i], id);
  return n;
}

}  // namespace

Status ExitDecoder4::decode(GBitReader& r) {
  fail(kOk);
  m_package_ids.clear();
  auto failed = [this](Status s) {
    m_package_ids.clear();
    return fail(s);
  };
  const uint32_t n = read_count(r);
  if (r.overrun()) return kCorruptRecord;
  Status s = read_segment_id_list(r, n, m_package_ids);
  if (s != kOk) return failed(s);
  const bool directions = m_context.option19 > 1;
  GNameTable a;
  GNameTable b;
  if ((s = read_names(r, a, 0)) != kOk || (s = read_names(r, b, 0)) != kOk) return failed(s);

  // A record takes at least the bits of its id count, one id and c.
  const uint32_t m = r.read_gamma();
  // Checked before the resize, so a corrupt count cannot reserve more records than the bits left
  // could hold. The 64-bit product cannot wrap.
  if (m == 0 || r.overrun() || uint64_t{m} * 3 > r.remaining_bits()) return failed(kCorruptRecord);
  if (m_records.resize(m) != 0) return failed(kOutOfMemory);
  // A gamma index j > 1 names text j - 2 of names; j = 1 names none.
  auto text_of = [&r](const GNameTable& names, const char16_t** text) {
    const uint32_t j = r.read_gamma();
    *text = nullptr;
    if (j == 1) return kOk;
    // Zero is refused first because j - 2 would wrap. For example, j = 5 names text 3 and needs at
    // least four texts.
    if (j == 0 || j - 2 >= names.count()) return kCorruptRecord;
    *text = names.name(j - 2);
    return kOk;
  };
  for (uint32_t i = 0; i < m; ++i) {
    GExitInfo& e = m_records[i];
    const uint32_t k = r.read_gamma();
    // Refusing k = 0 gives every decoded record a first id, which find reads without a check.
    if (k == 0 || k > r.remaining_bits()) return failed(kCorruptRecord);
    for (uint32_t q = 0; q < k; ++q) {
      const uint32_t index = r.read_gamma();
      if (index == 0 || index - 1 >= n) return failed(kCorruptRecord);
      if (e.add_id(m_package_ids[index - 1]) != kOk) return failed(kOutOfMemory);
    }
    uint32_t c = r.read_gamma();
    if (c == 0 || c > r.remaining_bits()) return failed(kCorruptRecord);
    // With directions the stored count is one too high: c = 3 means two pairs. Zero was refused
    // above, so this cannot wrap.
    if (directions) --c;
    for (uint32_t q = 0; q < c; ++q) {
      const char16_t* text = nullptr;
      if ((s = text_of(b, &text)) != kOk) return failed(s);
      // An empty text is passed over, so it does not replace a first text set by an earlier pair.
      if (text && *text && assign_text(e.first_text, text) != kOk) return failed(kOutOfMemory);
      if ((s = text_of(a, &text)) != kOk) return failed(s);
      if (text && e.add_entry(text, 0) != kOk) return failed(kOutOfMemory);
    }
    if (directions) {
      const uint32_t c2 = r.read_gamma();
      if (c2 == 0 || c2 > r.remaining_bits()) return failed(kCorruptRecord);
      for (uint32_t q = 1; q < c2; ++q) {
        const char16_t* text = nullptr;
        if ((s = text_of(a, &text)) != kOk) return failed(s);
        if (text && e.add_entry(text, 2) != kOk) return failed(kOutOfMemory);
      }
    }
    if (r.overrun()) return failed(kCorruptRecord);
  }
  return kOk;
}

const GExitInfo* ExitDecoder4::find(const ElementId* route, uint32_t count, uint32_t from, uint32_t to) const {
  if (!route || from >= count) return nullptr;
  if (to >= count) to = count - 1;
  if (to < from) return nullptr;
  bool listed = false;
  for (uint32_t i = from; i <= to && !listed; ++i)
    for (const ElementId& id : m_package_ids)
      if (same_segment(route[i], id)) {
        listed = true;
        break;
      }
  if (!listed) return nullptr;
  // The second id is looked for after the from element up to the first
  // element after it that equals the element at to.
  uint32_t end = to;
  // On a route A, B, C, B with from = 0 and to = 3, the search stops at index 1. When to equals
  // from and that element does not recur, the range for the second id is empty, so records with
  // two ids cannot match.
  for (uint32_t i = from + 1; i < count; ++i)
    if (same_segment(route[i], route[to])) {
      end = i;
      break;
    }
  for (const GExitInfo& e : m_records) {
    if (occurrences(route, 0, from + 1, e.ids[0]) != 1) continue;
    if (e.ids.size() >= 2 && occurrences(route, from + 1, end + 1, e.ids[1]) != 1) continue;
    return &e;
  }
  return nullptr;
}

}  // namespace zcore
