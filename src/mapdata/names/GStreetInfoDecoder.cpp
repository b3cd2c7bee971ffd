/*
 * Decodes one street package into tables and answers queries about single segments from them.
 * decode works in stream order: segments, text block (stepped over), then areas and names where
 * the mode has them, then the records, of which it keeps only the bit positions; the text block is
 * parsed last. A local segment index, counted from 0 in stream order, ties ids, records, area rows
 * and names together. find, find_street and next turn an id or a cursor into that index and end in
 * get_info, which goes back to the package bytes for texts and house numbers.
 */
#include "mapdata/names/GStreetInfoDecoder.h"

#include "common/geometry/Qnr.h"
#include "mapdata/exits/GExitInfo.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/names/MapText.h"

namespace zcore {
namespace {

constexpr uint32_t kSlots = 4;
constexpr uint32_t kMaxJoinedBytes = 255;

// A null text equals nothing, not even another null, so segments whose name_of is null never merge
// into one street. The loop stops at the first difference or at the end of a; the last comparison
// is true only when both texts end there.
bool equal_texts(const char16_t* a, const char16_t* b) {
  if (!a || !b) return false;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

}  // namespace

uint32_t GStreetInfoDecoder::mode_of(const PackageContext& context) {
  switch (context.package) {
    case 5:
    case 15: return kModeListed;
    case 35: return context.option15 >= 3 ? kModeListed | kModeOnePerStreet | kModeNames : kModeListed;
    case 63: return kModeNames | kModeNumbers;
    default: return 0;
  }
}

Status GStreetInfoDecoder::fail(Status s) {
  m_segment_count = 0;
  m_ids.clear();
  m_area_ids.clear();
  m_rows.clear();
  m_left_row.clear();
  m_right_row.clear();
  m_names.clear();
  m_groups.clear();
  m_name_of.clear();
  m_order.clear();
  m_rank.clear();
  m_record_position.clear();
  m_text_state = TextState::kUnread;
  return s;
}

Status GStreetInfoDecoder::decode(GBitReader& r) {
  fail(kOk);
  // Kept before anything is read: record_reader and load_texts skip forward from this copy, so it
  // must stand at the package's first bit.
  m_start = r;
  m_mode = mode_of(m_context);
  if (m_mode == 0) return kInvalidArgument;

  Status s = kOk;
  if (listed()) {
    m_segment_count = read_count(r);
    if (r.overrun()) return fail(kCorruptRecord);
    s = read_segment_id_list(r, m_segment_count, m_ids);
  } else {
    s = read_implicit_segments(r);
  }
  if (s != kOk) return fail(s);
  // Every segment's record takes at least one bit.
  if (m_segment_count > r.remaining_bits()) return fail(kCorruptRecord);

  m_text_width = r.read_bits(4);
  m_text_bits = r.read_bits(20);
  m_text_position = r.position();
  r.skip(m_text_bits);
  if (r.overrun()) return fail(kCorruptRecord);

  if (m_mode & kModeNumbers) {
    if ((s = read_area_block(r)) != kOk) return fail(s);
    m_number_width[0] = r.read_bits(5);
    m_number_width[1] = r.read_bits(5);
  }
  if (m_mode & kModeNames) {
    s = m_names.read(r, m_context.encoding);
    if (s == kOk && r.overrun()) s = kCorruptRecord;
    if (s == kOk && !grouped()) s = read_name_indexes(r);
    if (s != kOk) return fail(s);
  }
  if (!grouped() && (s = order_by_name()) != kOk) return fail(s);
  if ((s = read_records(r)) != kOk) return fail(s);
  // Parsed now, so that readers on several threads share a decoder that no
  // longer changes; a broken text block fails only the calls that want it.
  load_texts();
  return kOk;
}

Status GStreetInfoDecoder::read_implicit_segments(GBitReader& r) {
  const uint32_t w = r.read_bits(5);
  m_classes = m_context.rice_layout() ? 10 : 9;
  uint32_t x = 0;
  uint32_t y = 0;
  const uint32_t level = qnr_split(qnr_to_level(m_context.qnr, 14), x, y);
  m_slot_qnr[0] = qnr_make(x, y, level);
  m_slot_qnr[1] = qnr_make(x + 1, y, level);
  m_slot_qnr[2] = qnr_make(x, y + 1, level);
  m_slot_qnr[3] = qnr_make(x + 1, y + 1, level);
  uint64_t total = 0;
  for (uint32_t slot = 0; slot < kSlots; ++slot) {
    for (uint32_t c = 0; c < m_classes; ++c) {
      const uint32_t n = r.read_rice(w);
      // Each segment still owes a record of at least one bit, so the running total may not pass
      // the bits left; this also bounds the tables sized from it later. A class may hold
      // kElementIndexMask + 1 segments, as indexes start at 0.
      if (r.overrun() || n > kElementIndexMask + 1 || total + n > r.remaining_bits()) return kCorruptRecord;
      // Local indexes run class by class within a slot, then slot by slot: counts 3, 2, 4 give
      // bases 0, 3, 5.
      m_base[slot][c] = static_cast<uint32_t>(total);
      m_count[slot][c] = n;
      total += n;
    }
  }
  m_segment_count = static_cast<uint32_t>(total);
  return kOk;
}

Status GStreetInfoDecoder::read_area_block(GBitReader& r) {
  const uint32_t length = r.read_bits(r.read_bit() ? 20 : 12);
  if (r.overrun() || length > r.remaining_bits()) return kCorruptRecord;
  // The body is read through this copy while r steps over all of it, so bits left unread in the
  // body do not shift what follows. end lets the last line catch a body that reads beyond its
  // length.
  GBitReader a = r;
  r.skip(length);
  const uint64_t end = a.remaining_bits() - length;  // what is left after the body

  uint32_t widths[3];
  uint64_t row_bits = 0;
  for (uint32_t& w : widths) {
    if (m_context.option15 >= 2) {
      const uint32_t g = a.read_gamma();
      if (g == 0) return kCorruptRecord;
      w = g - 1;
    } else {
      w = a.read_bits(3);
    }
    if (w > 24) return kCorruptRecord;
    row_bits += w;
  }
  uint32_t ids = 0;
  for (uint32_t k = 0; k < 3; ++k) {
    m_section_size[k] = a.read_bits(widths[k]);
    ids += m_section_size[k];
  }
  if (a.overrun()) return kCorruptRecord;
  Status s = read_segment_id_list(a, ids, m_area_ids);
  if (s != kOk) return s;

  const uint32_t row_width = a.read_bits(4);
  const uint32_t rows = a.read_bits(row_width);
  if (a.overrun() || rows * row_bits > a.remaining_bits()) return kCorruptRecord;
  if (m_rows.resize(rows) != 0) return kOutOfMemory;
  for (Row& row : m_rows) {
    for (uint32_t k = 0; k < 3; ++k) {
      row.index[k] = a.read_bits(widths[k]);
      // An index equal to the section size passes: get_info takes it as no area in that section.
      if (row.index[k] > m_section_size[k]) return kCorruptRecord;
    }
  }
  if (rows > 0) {
    // Two bits per segment at least.
    if (2 * uint64_t{m_segment_count} > a.remaining_bits()) return kCorruptRecord;
    if (m_left_row.resize(m_segment_count) != 0 || m_right_row.resize(m_segment_count) != 0) return kOutOfMemory;
    uint32_t left = 0;
    uint32_t right = 0;
    for (uint32_t i = 0; i < m_segment_count; ++i) {
      // Both flags come before both values. left carries over from the segment before, while right
      // falls back to left whenever its flag is clear. With left at 5, a flag for right only and
      // the value 7 give 5 and 7; a following segment with both flags clear gives 5 and 5, not 7.
      const bool new_right = a.read_bit();
      if (a.read_bit()) left = a.read_bits(row_width);
      right = new_right ? a.read_bits(row_width) : left;
      if (left >= rows || right >= rows) return kCorruptRecord;
      m_left_row[i] = static_cast<uint16_t>(left);
      m_right_row[i] = static_cast<uint16_t>(right);
    }
  }
  return a.overrun() || a.remaining_bits() < end ? kCorruptRecord : kOk;
}

Status GStreetInfoDecoder::read_name_indexes(GBitReader& r) {
  const uint32_t width = r.read_bits(5);
  if (r.overrun() || uint64_t{m_segment_count} * width > r.remaining_bits()) return kCorruptRecord;
  if (m_name_of.resize(m_segment_count) != 0) return kOutOfMemory;
  for (uint32_t& name : m_name_of) {
    name = r.read_bits(width);
    if (name > m_names.count()) return kCorruptRecord;  // the count itself stands for none
  }
  return kOk;
}

Status GStreetInfoDecoder::order_by_name() {
  // A counting sort by name index (segments without a name last), stable
  // in segment order.
  const uint32_t n = m_segment_count;
  const uint32_t keys = m_name_of.empty() ? 1 : m_names.count() + 1;
  GVector<uint32_t> start;
  if (start.resize(keys + 1, 0u) != 0 || m_order.resize(n) != 0 || m_rank.resize(n) != 0) return kOutOfMemory;
  auto key = [this](uint32_t i) { return m_name_of.empty() ? 0u : m_name_of[i]; };
  // Counting into key + 1 makes start[k], after the sums, the first place of key k. Name indexes
  // 2, 0, 2, 1 put the segments into m_order as 1, 3, 0, 2, with m_rank 2, 0, 3, 1.
  for (uint32_t i = 0; i < n; ++i) ++start[key(i) + 1];
  for (uint32_t k = 0; k < keys; ++k) start[k + 1] += start[k];
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t p = start[key(i)]++;
    m_order[p] = i;
    m_rank[i] = p;
  }
  return kOk;
}

Status GStreetInfoDecoder::read_records(GBitReader& r) {
  if (m_record_position.resize(m_segment_count) != 0) return kOutOfMemory;
  if (!grouped()) {
    for (uint32_t i = 0; i < m_segment_count; ++i)
      if (!skip_record(r, i)) return kCorruptRecord;
    return kOk;
  }
  const bool named = m_mode & kModeNames;
  uint32_t next = 0;
  // With names there is one group per name, so group g owns name g; without them groups are read
  // until the segments are used up. Either way the groups must cover exactly m_segment_count
  // segments, or the package is refused.
  while (named ? m_groups.size() < m_names.count() : next < m_segment_count) {
    const uint32_t count = (m_mode & kModeOnePerStreet) ? 1 : read_small_count(r);
    if (r.overrun() || count > m_segment_count - next) return kCorruptRecord;
    if (m_groups.push_back({next, count}) != 0) return kOutOfMemory;
    for (uint32_t j = 0; j < count; ++j)
      if (!skip_record(r, next++)) return kCorruptRecord;
  }
  return next == m_segment_count ? kOk : kCorruptRecord;
}

bool GStreetInfoDecoder::skip_record(GBitReader& r, uint32_t i) {
  m_record_position[i] = r.position();
  const uint32_t texts = r.read_rice(0);
  const uint64_t text_bits = uint64_t{texts} * m_text_width;
  if (r.overrun() || text_bits > r.remaining_bits()) return false;
  r.skip(static_cast<uint32_t>(text_bits));
  if (m_mode & kModeNumbers) {
    HouseNumbers numbers;
    read_house_numbers(r, numbers);
  }
  return !r.overrun();
}

void GStreetInfoDecoder::read_house_numbers(GBitReader& r, HouseNumbers& out) const {
  out = HouseNumbers{};
  if (!r.read_bit()) return;
  out.scheme = r.read_bit() ? 2 : 1;
  const bool present[2] = {r.read_bit() != 0, r.read_bit() != 0};
  const bool explicit_form = r.read_bit();
  auto read_side = [&](uint32_t side) {
    out.first[side] = static_cast<int32_t>(r.read_rice(m_number_width[0]));
    const bool negative = r.read_bit();
    const uint32_t second = r.read_rice(m_number_width[1]);
    out.second[side] = static_cast<int32_t>(negative ? 0u - second : second);
  };
  if (explicit_form) {
    for (uint32_t side = 0; side < 2; ++side)
      if (present[side]) read_side(side);
  } else {
    // In the short form side 1 derives from side 0: its first number is one more, or one less when
    // s1 is set, and its second differs by d, added when s2 is set. From 10 and 4, with s1 clear,
    // s2 set and d = 2, side 1 gets 11 and 6.
    const bool s1 = r.read_bit();
    const bool s2 = r.read_bit();
    if (present[0]) read_side(0);
    // Read even when side 1 is absent, or the next record would be noted three bits too early.
    const uint32_t d = r.read_bits(3);
    if (present[1]) {
      out.first[1] = static_cast<int32_t>(static_cast<uint32_t>(out.first[0]) + (s1 ? 0u - 1 : 1u));
      out.second[1] = static_cast<int32_t>(static_cast<uint32_t>(out.second[0]) + (s2 ? d : 0u - d));
    }
  }
  // Done last, so a derived second is doubled along with its d: in scheme 1 the 4 and 6 above
  // become 8 and 12.
  if (out.scheme == 1)
    for (int32_t& second : out.second) second = static_cast<int32_t>(static_cast<uint32_t>(second) * 2);
}

GBitReader GStreetInfoDecoder::record_reader(uint32_t i) const {
  GBitReader r = m_start;
  r.skip(m_record_position[i] - m_start.position());
  return r;
}

void GStreetInfoDecoder::load_texts() {
  // Set first so that an early return leaves the block broken; the state turns to kRead only when
  // the whole block was read within its m_text_bits.
  m_text_state = TextState::kBroken;
  GBitReader t = m_start;
  t.skip(m_text_position - m_start.position());
  const uint64_t end = t.remaining_bits() - m_text_bits;
  const uint32_t count = t.read_bits(8);
  uint32_t used = 0;
  for (uint32_t e = 0; e < count; ++e) {
    const uint32_t n = t.read_bits(8);
    if (t.overrun() || used + n > kTextBytes) return;
    m_text_offset[e] = static_cast<uint16_t>(used);
    m_text_length[e] = static_cast<uint8_t>(n);
    for (uint32_t b = 0; b < n; ++b) m_text_bytes[used++] = static_cast<uint8_t>(t.read_bits(8));
  }
  if (t.overrun() || t.remaining_bits() < end) return;
  m_text_count = count;
  m_text_state = TextState::kRead;
}

// Joins up to kMaxTextsJoined texts with slashes, cut at kMaxJoinedBytes bytes. Indexes are still
// read once joined is full, so r ends right behind the last one taken, where get_info counts on
// it. A record without texts succeeds even when the text block is broken.
Status GStreetInfoDecoder::read_route_name(GBitReader& r, uint32_t count, StreetInfo& info) const {
  if (count == 0) return kOk;
  if (m_text_state != TextState::kRead) return kCorruptRecord;
  uint8_t joined[kMaxJoinedBytes];
  uint32_t n = 0;
  for (uint32_t k = 0; k < count && k < kMaxTextsJoined; ++k) {
    const uint32_t index = r.read_bits(m_text_width);
    if (r.overrun() || index >= m_text_count) return kCorruptRecord;
    if (k > 0 && n < kMaxJoinedBytes) joined[n++] = '/';
    for (uint32_t b = 0; b < m_text_length[index] && n < kMaxJoinedBytes; ++b)
      joined[n++] = m_text_bytes[m_text_offset[index] + b];
  }
  char16_t text[kRecordTextUnits];
  const uint32_t units = map_text_to_wide(joined, n, m_context.encoding, text);
  info.route_name = GString(text, units);
  if (!info.route_name.data()) return kOutOfMemory;
  info.has_route = true;
  return kOk;
}

ElementId GStreetInfoDecoder::segment_id(uint32_t i) const {
  if (i >= m_segment_count) return {};
  if (listed()) return m_ids[i];
  // Unsigned wrap does the lower bound: with base 3 and count 2, i = 4 gives 1 and matches, while
  // i = 2 wraps to a huge value and fails. An empty class matches nothing.
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    for (uint32_t c = 0; c < m_classes; ++c)
      if (i - m_base[slot][c] < m_count[slot][c])
        return {make_index_word(kFirstRoadPackage + c, i - m_base[slot][c]), m_slot_qnr[slot]};
  return {};
}

int32_t GStreetInfoDecoder::index_of(const ElementId& id) const {
  const ElementId key = id.segment();
  if (listed()) {
    for (uint32_t i = 0; i < m_ids.size() && i < m_segment_count; ++i)
      if (m_ids[i] == key) return static_cast<int32_t>(i);
    return -1;
  }
  const uint32_t c = key.package() - kFirstRoadPackage;
  if (key.package() < kFirstRoadPackage || c >= m_classes) return -1;
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    if (m_slot_qnr[slot] == key.qnr)
      return key.index() < m_count[slot][c] ? static_cast<int32_t>(m_base[slot][c] + key.index()) : -1;
  return -1;
}

// Needs the groups ordered by first, as read_records builds them. A group of count 0 shares its
// first with the group after it, and taking the last one that fits passes over it.
uint32_t GStreetInfoDecoder::group_of(uint32_t i) const {
  uint32_t lo = 0;
  uint32_t hi = m_groups.size();
  while (hi - lo > 1) {  // the last group whose first segment is at or before i
    const uint32_t mid = lo + (hi - lo) / 2;
    if (m_groups[mid].first <= i)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

const char16_t* GStreetInfoDecoder::name_of(uint32_t i) const {
  if (!(m_mode & kModeNames)) return nullptr;
  if (grouped()) return nullptr;  // grouped names belong to the group
  return m_names.name(m_name_of[i]);
}

bool GStreetInfoDecoder::same_name(uint32_t a, uint32_t b) const {
  return equal_texts(name_of(a), name_of(b));
}

Status GStreetInfoDecoder::get_info(uint32_t i, StreetInfo& info, uint32_t want) const {
  if (i >= m_segment_count) return 1;
  info.clear();
  info.segment = segment_id(i);
  const char16_t* name = nullptr;
  if (grouped()) {
    const uint32_t g = group_of(i);
    info.first = i == m_groups[g].first;
    info.last = i == m_groups[g].first + m_groups[g].count - 1;
    if (m_mode & kModeNames) name = m_names.name(g);
  } else {
    name = name_of(i);
    const uint32_t p = m_rank[i];
    info.first = p == 0 || !same_name(m_order[p - 1], i);
    info.last = p + 1 == m_segment_count || !same_name(m_order[p + 1], i);
  }
  if (assign_text(info.name, name) != kOk) return kOutOfMemory;

  const bool numbers = (want & kWantHouseNumbers) && (m_mode & kModeNumbers);
  if ((want & kWantTexts) || numbers) {
    GBitReader r = record_reader(i);
    const uint32_t texts = r.read_rice(0);
    uint32_t skipped = texts;
    if (want & kWantTexts) {
      const Status s = read_route_name(r, texts, info);
      if (s != kOk) return s;
      // read_route_name took at most kMaxTextsJoined indexes; the rest still lie before the house
      // numbers. Of 12 texts 2 are left to skip, or all 12 when texts are not wanted.
      skipped = texts > kMaxTextsJoined ? texts - kMaxTextsJoined : 0;
    }
    if (numbers) {
      r.skip(skipped * m_text_width);
      HouseNumbers n;
      read_house_numbers(r, n);
      info.scheme = n.scheme;
      for (uint32_t side = 0; side < 2; ++side) {
        info.house_first[side] = n.first[side];
        info.house_second[side] = n.second[side];
      }
    }
  }
  if ((want & kWantAreas) && !m_rows.empty()) {
    const uint32_t rows[2] = {m_left_row[i], m_right_row[i]};
    for (uint32_t side = 0; side < 2; ++side) {
      uint32_t section_start = 0;
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t index = m_rows[rows[side]].index[k];
        // The area ids of the three sections lie end to end: with section sizes 3, 2 and 4, index
        // 1 of the second section is m_area_ids[4].
        if (index < m_section_size[k]) info.areas[side][k] = m_area_ids[section_start + index];
        section_start += m_section_size[k];
      }
    }
  }
  return kOk;
}

void GStreetInfoDecoder::set_position(uint32_t i, Cursor& cursor) const {
  if (i >= m_segment_count) return;
  cursor.current = static_cast<int32_t>(i);
  cursor.position = grouped() ? cursor.current : static_cast<int32_t>(m_rank[i]);
}

Status GStreetInfoDecoder::find(const ElementId& id, StreetInfo& info, uint32_t want, Cursor& cursor) const {
  const int32_t i = index_of(id);
  if (i < 0) return 1;
  set_position(static_cast<uint32_t>(i), cursor);
  return get_info(static_cast<uint32_t>(i), info, want);
}

Status GStreetInfoDecoder::find_street(const ElementId& id, StreetInfo& info, uint32_t want,
                                       Cursor& cursor) const {
  const int32_t found = index_of(id);
  if (found < 0) return 1;
  uint32_t i = static_cast<uint32_t>(found);
  if (grouped()) {
    i = m_groups[group_of(i)].first;
  } else {
    // Walks back to the start of the run of equal names. In the order 1, 3, 0, 2 from
    // order_by_name, segment 2 has rank 3 and steps back to segment 0, as rank 1 holds another
    // name.
    uint32_t p = m_rank[i];
    while (p > 0 && same_name(m_order[p - 1], m_order[p])) --p;
    i = m_order[p];
  }
  set_position(i, cursor);
  return get_info(i, info, want);
}

Status GStreetInfoDecoder::next(StreetInfo& info, uint32_t want, Cursor& cursor) const {
  // A new cursor's -1 becomes 0, the first place. Past the end the cursor stays put, so further
  // calls answer 1 again.
  const uint32_t p = static_cast<uint32_t>(cursor.position + 1);
  if (p >= m_segment_count) return 1;
  const uint32_t i = grouped() ? p : m_order[p];
  set_position(i, cursor);
  return get_info(i, info, want);
}

}  // namespace zcore
