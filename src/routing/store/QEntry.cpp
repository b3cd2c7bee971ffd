/*
 * Keeps a route search's state for the elements of one quad (settled bits, costs, predecessors,
 * lengths, speeds) in arrays indexed by a 16-bit local index. load obtains the link table, and
 * finish_load sizes the arrays from its class counts. When the road packages lie on a finer level
 * than the quad, elements are mapped through sorted runs of 16-bit keys made by build_ranges;
 * element_at maps back. release_links gives up the table but keeps the arrays, so the search state
 * lasts until clear.
 */
#include "routing/store/QEntry.h"

#include <bit>
#include <cstring>
#include <new>

#include "common/geometry/Qnr.h"
#include "common/memory/Mem.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/store/QEntryStorage.h"

namespace zcore {

namespace {

constexpr uint32_t kRoadLevel = 14;

GSegIdMap* new_link_table(GMapDataManager* manager) {
  void* p = nullptr;
  if (mem_alloc_raw(sizeof(GSegIdMap), &p) != kOk) return nullptr;
  return new (p) GSegIdMap(manager);
}

void delete_link_table(GSegIdMap*& map) {
  if (!map) return;
  map->~GSegIdMap();
  void* p = map;
  mem_free_raw(&p);
  map = nullptr;
}

// The count of leading records whose field is at or below v (records are
// sorted by both fields).
uint32_t records_up_to(const QEntry::Range* ranges, uint32_t count, uint16_t QEntry::Range::*field, uint32_t v) {
  // Records before lo are at or below v, those from hi on are above it. With bases 0, 4 and 9 and
  // v = 5 the result is 2, so callers take record 1.
  uint32_t lo = 0, hi = count;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (ranges[mid].*field <= v) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

QEntry::QEntry(QEntryStorage* store, uint32_t qnr, uint16_t store_index)
    : Entry(qnr, 0), m_store(store), m_store_index(store_index) {
  clear();
}

QEntry::~QEntry() {
  free_arrays();
  drop_links();
}

void QEntry::drop_links() {
  LinkTableCache::release(m_shared);
  m_shared = nullptr;
  delete_link_table(m_owned_links);
}

void QEntry::clear() {
  if (m_flags & kLinksLoaded) m_store->leave_loaded(this);
  free_arrays();
  drop_links();
  std::memset(m_class_counts, 0, sizeof m_class_counts);
  std::memset(m_class_starts, 0, sizeof m_class_starts);
  m_flags = 0;
  m_count = 0;
  m_base[0] = m_base[1] = kUnsetBase;
  uint32_t x = 0, y = 0;
  const uint32_t level = qnr() ? qnr_split(qnr(), x, y) : 0;
  m_level = static_cast<uint16_t>(level);
  // Origins are held in level 14 tiles: a level 12 quad at column 5 has shift 2 and origin column
  // 20.
  const uint32_t shift = level <= kRoadLevel ? kRoadLevel - level : 0;
  m_origin_column = static_cast<uint16_t>(x << shift);
  m_origin_row = static_cast<uint16_t>(y << shift);
}

void QEntry::free_arrays() {
  // The bit sets, costs, lengths and speeds all point into this block, so one call frees them and
  // the pointers only need nulling.
  mem_free(&m_block);
  m_settled = m_far = m_settled_direction = m_predecessor_direction = nullptr;
  m_costs[0] = m_costs[1] = nullptr;
  m_lengths = nullptr;
  m_speeds = nullptr;
  mem_free(&m_ranges);
  m_range_count = 0;
  m_memo_valid = false;
  m_predecessors = nullptr;  // bump memory, freed with the store's chain
  if (m_far_links) {
    m_far_links->~GSlotList();
    void* p = m_far_links;
    mem_free_raw(&p);
    m_far_links = nullptr;
  }
  m_flags &= static_cast<uint16_t>(~kArraysReady);
}

bool QEntry::load(GMapDataManager* manager, uint32_t link_package) {
  if (m_flags & kLinksLoaded) return true;
  if (!manager) return false;
  const LinkTableCache::Table* table = LinkTableCache::process().acquire(manager, qnr(), link_package);
  if (!table) return false;
  m_manager = manager;
  return finish_load(nullptr, table, manager->package_level(kFirstRoadPackage, false));
}

bool QEntry::load(const PackageBytes& links, const StreetAttrBytes& attributes, int8_t version,
                  uint32_t format_version, uint32_t package53_level) {
  if (m_flags & kLinksLoaded) return true;
  GSegIdMap* map = new_link_table(nullptr);
  if (!map) return false;
  if (map->load(qnr(), links, attributes, version, format_version) != kOk) {
    delete_link_table(map);
    return false;
  }
  return finish_load(map, nullptr, package53_level);
}

// Takes over whichever of the two tables is given, on failure too: each failing path gives it
// back, so callers must not release it again.
bool QEntry::finish_load(GSegIdMap* owned, const LinkTableCache::Table* shared, uint32_t package53_level) {
  const GSegIdMap* map = shared ? &shared->map : owned;
  uint16_t counts[kClassCount] = {};
  if (map->attributes().get_class_counts(counts) != kOk) {
    // Without class counts the entry is given a single element, in the first class.
    std::memset(counts, 0, sizeof counts);
    counts[0] = 1;
  }
  uint32_t n = 0;
  for (uint16_t c : counts) n += c;
  // The coarser levels fold the quad-relative tile into the key's top bits:
  // d levels give 2d bits, the class 4 more, leaving 2(8 - d) - 4 for the
  // index.
  const bool coarser = m_level != package53_level;
  // A level 13 quad over level 14 packages has d = 1. A package level below the quad's wraps here
  // and is turned down by fits. The limit of 6 leaves 2(8 - 6) - 4 = 0 index bits; 7 would go
  // negative.
  const uint32_t d = coarser ? package53_level - m_level : 0;
  const bool fits = !coarser || (package53_level > m_level && package53_level <= kRoadLevel && d <= 6);
  // Arrays left by release_links still hold search state under the old local indices, so a reload
  // must give the same counts and the same d.
  const bool same_shape = !(m_flags & kArraysReady) ||
                          (n == m_count && std::memcmp(counts, m_class_counts, sizeof counts) == 0 && d == m_d);
  if (n >= kMaxElements || !fits || !same_shape) {
    LinkTableCache::release(shared);
    delete_link_table(owned);
    return false;
  }
  std::memcpy(m_class_counts, counts, sizeof counts);
  // Running sums: counts 3, 0, 5 give starts 0, 3, 3.
  for (uint32_t c = 0, start = 0; c < kClassCount; start += counts[c++])
    m_class_starts[c] = static_cast<uint16_t>(start);
  m_count = static_cast<uint16_t>(n);
  m_d = static_cast<uint16_t>(d);
  m_owned_links = owned;
  m_shared = shared;
  if (!(m_flags & kArraysReady)) {
    if (!allocate_arrays() || (coarser && !build_ranges(package53_level))) {
      free_arrays();
      drop_links();
      return false;
    }
  }
  m_flags |= kLinksLoaded | kArraysReady;
  m_store->enter_loaded(this);
  m_last_use = m_store->use_counter();
  return true;
}

bool QEntry::allocate_arrays() {
  // One zeroed block: the four bit sets, both cost arrays, the lengths and
  // the speeds, in falling order of alignment.
  const size_t words = (m_count >> 5) + 1, n = m_count ? m_count : 1;
  // For 40 elements each bit set takes 2 words, so 32 bytes of bits and 40 * 7 of the rest make
  // 312.
  const size_t bytes = 4 * words * sizeof(uint32_t) + n * (2 * sizeof(int16_t) + sizeof(uint16_t) + sizeof(uint8_t));
  if (mem_alloc(bytes, &m_block) != kOk) return false;
  std::memset(m_block, 0, bytes);
  auto* bits = reinterpret_cast<uint32_t*>(m_block);
  m_settled = bits;
  m_far = bits + words;
  m_settled_direction = bits + 2 * words;
  m_predecessor_direction = bits + 3 * words;
  auto* costs = reinterpret_cast<int16_t*>(bits + 4 * words);
  m_costs[0] = costs;
  m_costs[1] = costs + n;
  m_lengths = reinterpret_cast<uint16_t*>(costs + 2 * n);
  m_speeds = reinterpret_cast<uint8_t*>(m_lengths + n);
  m_predecessors = m_store->take_predecessors(m_count ? m_count : 1);
  if (!m_predecessors) return false;
  std::memset(m_predecessors, 0, sizeof(uint16_t) * (m_count ? m_count : 1));
  void* p = nullptr;
  if (mem_alloc_raw(sizeof(GSlotList), &p) != kOk) return false;
  m_far_links = new (p) GSlotList(&m_store->slot_pool());
  return true;
}

// Builds the high part of an element's 16-bit key, the tile and then the class, leaving index_bits
// free below. With m_d = 1 there are 10 index bits, so dx = 1, dy = 0 and class 2 give 1 << 14 | 2
// << 10 = 18432. The outputs are left untouched when it returns false.
bool QEntry::code_of(const ElementId& element, uint32_t& code, uint32_t& index_bits) const {
  const uint32_t package53_level = m_level + m_d;
  uint32_t x = 0, y = 0;
  if (qnr_split(element.qnr, x, y) != package53_level) return false;
  // The element's tile within the quad: 2^d tiles a side, so a tile outside
  // it (whose qnr at the quad's level is another) gives dx or dy of 2^d or
  // more, below as a wrapped unsigned.
  const uint32_t dx = x - (static_cast<uint32_t>(m_origin_column) >> (kRoadLevel - package53_level));
  const uint32_t dy = y - (static_cast<uint32_t>(m_origin_row) >> (kRoadLevel - package53_level));
  if ((dx >> m_d) != 0 || (dy >> m_d) != 0) return false;
  const uint32_t package = element.package();
  if (!is_road_segment_package(package)) return false;
  const uint32_t tile_shift = 2 * (8 - m_d);
  index_bits = tile_shift - 4;
  code = (((dy << m_d) | dx) << tile_shift | (package - kFirstRoadPackage) << index_bits) & 0xFFFF;
  return true;
}

// Numbers the quad's segments by their position in the list and packs consecutive ids into runs.
// With code 0, indices 0, 1, 2, 5, 6 become {0, 2, 0} and {5, 1, 3}: first key, further elements,
// first local index.
bool QEntry::build_ranges(uint32_t package53_level) {
  (void)package53_level;
  const GStreetAttrReader& attrs = links()->attributes();
  // Two passes over the segment list: count the records, then fill them.
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t records = 0, position = 0;
    int32_t last_key = -1;  // keys must rise, so the search finds each once
    bool open = false;
    ElementId previous{};
    for (uint32_t i = 0; i < attrs.segment_count(); ++i) {
      const ElementId id = attrs.segment_id(i)->segment();
      if (qnr_to_level(id.qnr, m_level) != qnr() || qnr_level(id.qnr) != m_level + m_d) {
        open = false;
        continue;
      }
      uint32_t code = 0, index_bits = 0;
      const bool known = code_of(id, code, index_bits);
      const uint32_t index = id.index();
      // Covered: an index below the key's tile and class bits, a key above
      // the last one covered (a list out of order or with an id twice
      // leaves the later ones uncovered).
      const int32_t key = static_cast<int32_t>(index | code);
      const bool covered = known && index < (1u << index_bits) && position < m_count && key > last_key;
      if (covered) last_key = key;
      if (covered && open && id.qnr == previous.qnr && id.index_word == previous.index_word + 1) {
        if (pass == 1) ++m_ranges[records - 1].further;
      } else if (covered) {
        if (pass == 1) m_ranges[records] = {static_cast<uint16_t>(key), 0, static_cast<uint16_t>(position)};
        ++records;
        open = true;
      } else {
        open = false;
      }
      previous = id;
      // Uncovered segments still use up a position, while those skipped above as foreign to the
      // quad or level do not.
      ++position;
    }
    if (pass == 0) {
      m_range_count = 0;
      if (mem_alloc(sizeof(Range) * (records ? records : 1), &m_ranges) != kOk) return false;
    } else {
      m_range_count = records;
    }
  }
  return true;
}

// Arrays, ranges and class counts stay, so element_at still works; kArraysReady remains set and
// makes the next load check the shape.
void QEntry::release_links() {
  if (!(m_flags & kLinksLoaded)) return;
  drop_links();
  m_flags &= static_cast<uint16_t>(~kLinksLoaded);
  m_store->leave_loaded(this);
}

uint16_t QEntry::covered_coarse(const ElementId& id) const {
  // Settling and expanding ask for one element several times in a row.
  if (m_memo_valid && id == m_memo_id) return m_memo_local;
  uint16_t local = kNotCovered;
  uint32_t code = 0, index_bits = 0;
  if (code_of(id, code, index_bits) && id.index() < (1u << index_bits)) {
    const uint32_t key = id.index() | code;
    // The last record starting at or below the key.
    const uint32_t lo = records_up_to(m_ranges, m_range_count, &Range::start, key);
    // Run {5, 1, 3} maps key 6 to 3 + 6 - 5 = 4; key 7 lies past its end and is not covered.
    if (lo > 0) {
      const Range& r = m_ranges[lo - 1];
      const uint32_t at = r.base + key - r.start;
      if (key <= uint32_t{r.start} + r.further && at < m_count) local = static_cast<uint16_t>(at);
    }
  }
  m_memo_id = id;
  m_memo_local = local;
  m_memo_valid = true;
  return local;
}

// Turns a local index back into an element, using only counts and ranges, not the link table. The
// result is none when the arrays are missing or no element has that index; the input's direction
// bit is carried over.
ElementId QEntry::element_at(const ElementId& local) const {
  uint32_t l = local.index_word & 0xFFFF;
  const uint32_t direction = local.index_word & kDirectionBit;
  if (!(m_flags & kArraysReady) || l >= m_count) return {};
  if (m_d == 0) {
    // With counts 3, 0, 5, local index 4 becomes index 1 of the third class.
    for (uint32_t c = 0; c < kClassCount; ++c) {
      if (l < m_class_counts[c]) return {make_index_word(kFirstRoadPackage + c, l) | direction, qnr()};
      l -= m_class_counts[c];
    }
    return {};
  }
  // The record holding the local index: the last whose base is at or below.
  const uint32_t lo = records_up_to(m_ranges, m_range_count, &Range::base, l);
  if (lo == 0) return {};
  const Range& r = m_ranges[lo - 1];
  if (l > uint32_t{r.base} + r.further) return {};
  const uint32_t key = r.start + (l - r.base);
  const uint32_t tile_shift = 2 * (8 - m_d), index_bits = tile_shift - 4;
  // Undoes code_of: at m_d = 1 key 18433 gives tile 1 (dx 1, dy 0), class 2 and index 1.
  const uint32_t tile = key >> tile_shift;
  const uint32_t dx = tile & ((1u << m_d) - 1), dy = tile >> m_d;
  const uint32_t package = kFirstRoadPackage + ((key >> index_bits) & 15);
  const uint32_t index = key & ((1u << index_bits) - 1);
  const uint32_t package53_level = m_level + m_d;
  const uint32_t shift = kRoadLevel - package53_level;
  const uint32_t element_qnr =
      qnr_make((m_origin_column >> shift) + dx, (m_origin_row >> shift) + dy, package53_level);
  const uint32_t level_bit = m_level == 13 ? 0x200000 : m_level == 12 ? 0x400000 : 0;
  return {make_index_word(package, index) | level_bit | direction, element_qnr};
}

// There is one direction bit per element, so settling it again the other way replaces the first
// direction.
void QEntry::mark_settled(const ElementId& element) {
  const uint16_t i = covered(element);
  if (i == kNotCovered) return;
  put_bit(m_settled, i, true);
  put_bit(m_settled_direction, i, element.direction() != 0);
}

bool QEntry::is_settled(const ElementId& element) const {
  const uint16_t i = covered(element);
  return i != kNotCovered && bit(m_settled, i);
}

uint32_t QEntry::settled_direction(const ElementId& element) const {
  const uint16_t i = covered(element);
  return i != kNotCovered && bit(m_settled_direction, i) ? 1 : 0;
}

bool QEntry::settled_with(const ElementId& element, uint32_t direction) const {
  const uint16_t i = covered(element);
  return i != kNotCovered && bit(m_settled, i) && bit(m_settled_direction, i) == (direction & 1);
}

// Costs are 16-bit offsets from a base per direction, fixed by the first cost set and not lower
// than kBaseFloor. With a base of 100000, 100250 is stored as 250, while 140000 needs 40000, is
// cut to 32767 and reads back as 132767.
void QEntry::set_cost(const ElementId& element, int32_t cost, uint32_t direction) {
  const uint16_t i = covered(element);
  if (i == kNotCovered) return;
  direction &= 1;
  if (m_base[direction] == kUnsetBase) m_base[direction] = cost > kBaseFloor ? cost : kBaseFloor;
  if (cost == 0) {
    m_costs[direction][i] = kZeroCost;
    return;
  }
  // 64-bit difference: a cost far below a large base must not overflow.
  int64_t offset = int64_t{cost} - m_base[direction];
  if (offset > INT16_MAX || offset < INT16_MIN) {
    offset = offset > INT16_MAX ? INT16_MAX : INT16_MIN;
    m_store->note_clamp();
  }
  m_costs[direction][i] = static_cast<int16_t>(offset);
}

// A covered element never given a cost reads as the base, since its offset is still 0; an
// uncovered one reads as 0.
int32_t QEntry::cost_of(const ElementId& element, uint32_t direction) const {
  const uint16_t i = covered(element);
  if (i == kNotCovered) return 0;
  direction &= 1;
  return static_cast<int32_t>(int64_t{m_costs[direction][i]} + m_base[direction]);
}

// Records how the search reached an element. A predecessor in this entry is stored as its local
// index. One in another entry goes to the far list with its store index, so entry 3, local 7 is 3
// << 16 | 7 = 196615, and the array holds the slot. False when either element is uncovered or the
// slot does not fit.
bool QEntry::set_link(const ElementId& element, const ElementId& predecessor, bool reopening, uint32_t length,
                      uint32_t speed) {
  const uint16_t x = covered(element);
  if (x == kNotCovered) return false;
  QEntry* owner = m_store->find(predecessor);
  const uint16_t p = owner ? owner->covered(predecessor) : kNotCovered;
  if (p == kNotCovered) return false;
  const bool far = bit(m_far, x);
  // When reopening an element that already has a far slot, that slot is overwritten even for a
  // predecessor in this entry, so the list does not grow.
  if (owner == this && !(reopening && far)) {
    m_predecessors[x] = p;
    put_bit(m_far, x, false);
  } else {
    const uint32_t value = static_cast<uint32_t>(owner->store_index()) << 16 | p;
    const uint32_t slot = reopening && far ? m_far_links->set(m_predecessors[x], value) : m_far_links->append(value);
    // The predecessor array holds 16-bit slot indices.
    if (slot > 0xFFFF) return false;
    m_predecessors[x] = static_cast<uint16_t>(slot);
    put_bit(m_far, x, true);
  }
  // Zero keeps the earlier length or speed; larger values are capped, so a length of 70000 is
  // stored as 65535.
  if (length) m_lengths[x] = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
  if (speed) m_speeds[x] = static_cast<uint8_t>(speed > 0xFF ? 0xFF : speed);
  put_bit(m_predecessor_direction, x, predecessor.direction() != 0);
  return true;
}

// Goes one step back along the path; an element with a virtual index is returned as it is. A
// covered element never linked reads as local element 0, as the arrays start zeroed, so ask only
// for elements set_link accepted.
ElementId QEntry::link_of(const ElementId& element) const {
  if (is_virtual_index(element.index_word)) return element;
  const uint16_t x = covered(element);
  if (x == kNotCovered) return {};
  ElementId id;
  if (bit(m_far, x)) {
    const uint32_t value = m_far_links->get(m_predecessors[x]);
    const QEntry* owner = m_store->entry(value >> 16);
    if (!owner || value == 0) return {};
    id = owner->element_at({value & 0xFFFF, 0});
  } else {
    id = element_at({m_predecessors[x], 0});
  }
  if (id.is_none()) return id;
  // The stored link has no direction; it comes from the separate bit set_link wrote.
  id.index_word = (id.index_word & ~kDirectionBit) | (bit(m_predecessor_direction, x) ? kDirectionBit : 0);
  return id;
}

// A 0 means not covered or never set.
std::pair<uint16_t, uint8_t> QEntry::length_and_speed(const ElementId& element) const {
  const uint16_t x = covered(element);
  if (x == kNotCovered) return {0, 0};
  return {m_lengths[x], m_speeds[x]};
}

void QEntry::note_use() { m_last_use = m_store->next_use(); }

}  // namespace zcore
