#pragma once
// The search state of one routing quad: per element of the quad a
// compressed cost per search direction, a predecessor, a length, a speed and
// four bits (settled, far link, settled direction, predecessor direction),
// over the quad's link table while it is loaded.
//
// Elements are addressed by local index. At level 14 it is the element's
// index plus the class counts of the packages below its own. At the coarser
// levels the element's key (its index with the quad-relative tile and the
// class folded into the bits above it) is looked up in a range table built
// from the link table's segments. An element whose index reaches into those
// bits is not covered: its key would name an element of another class or
// tile.
#include <cstdint>
#include <utility>

#include "common/containers/SimpleHashTable.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GSegIdMap.h"
#include "routing/containers/GSlotList.h"
#include "routing/store/LinkTableCache.h"

namespace zcore {

class GMapDataManager;
class QEntryStorage;
struct ConnectRequest;
struct Vertex;

class QEntry : public SimpleHashTable::Entry {
 public:
  enum Flags : uint16_t {
    kLinksLoaded = 0x01,
    kArraysReady = 0x02,
    kInCorridor = 0x04,
    kConnectedForward = 0x08,
    kConnectedBackward = 0x10,
  };
  static constexpr uint32_t kClassCount = 10;
  // A quad of this many elements or more is not loaded.
  static constexpr uint32_t kMaxElements = 8192;
  static constexpr uint16_t kNotCovered = 0xFFFF;
  static constexpr int32_t kUnsetBase = -1;
  // Costs are stored as 16-bit offsets from the direction's base.
  static constexpr int32_t kBaseFloor = 32767;
  static constexpr int16_t kZeroCost = -32767;

  // One record of the range table: keys start .. start + further map to
  // local indices base .. base + further.
  struct Range {
    uint16_t start;
    uint16_t further;
    uint16_t base;
  };

  QEntry(QEntryStorage* store, uint32_t qnr, uint16_t store_index);
  ~QEntry() override;
  QEntry(const QEntry&) = delete;
  QEntry& operator=(const QEntry&) = delete;

  // No arrays, bases unset, flags and counts 0, level and level-14 origin
  // from the qnr.
  void clear();

  // Loads the link table through the manager from the given link package
  // (69 at level 14, 48 at level 13, 43 at levels 12 and 11) and makes the
  // arrays ready. True when ready; false when the package is missing, the
  // quad has 8,192 elements or more, or memory is short (a later try may
  // succeed).
  bool load(GMapDataManager* manager, uint32_t link_package);
  // The same from package bytes (for tests and fuzzing); package53_level is
  // the level of the road packages in the dataset's package table.
  bool load(const PackageBytes& links, const StreetAttrBytes& attributes, int8_t version, uint32_t format_version,
            uint32_t package53_level = 14);
  // Drops the link table; the arrays and the search state stay.
  void release_links();

  bool is_valid(const ElementId& element) const {
    return (m_flags & kArraysReady) && local_index(element) != kNotCovered;
  }
  // The element's local index, kNotCovered when the quad does not cover it;
  // the virtual index words (0xFFF0, 0xFFFB to 0xFFFE) come back unchanged.
  uint16_t local_index(const ElementId& element) const {
    if (is_virtual_index(element.index_word)) return static_cast<uint16_t>(element.index_word & 0xFFFF);
    return covered(element);
  }
  // The element at a local index (held in the index word's low 16 bits; its
  // direction bit is kept), with the level bit of the quad's level; (0, 0)
  // when no element has that local index.
  ElementId element_at(const ElementId& local) const;

  void mark_settled(const ElementId& element);
  bool is_settled(const ElementId& element) const;
  // The direction bit the element was settled with.
  uint32_t settled_direction(const ElementId& element) const;
  // Whether the element is covered, settled and settled with that
  // direction bit (one look-up of its local index).
  bool settled_with(const ElementId& element, uint32_t direction) const;

  // Compressed costs per search direction (0 forward, 1 backward). The
  // first cost of a direction sets its base to max(cost, 32767); a cost
  // beyond the base's 16-bit window is clamped to the window's end (and
  // counted by the store).
  void set_cost(const ElementId& element, int32_t cost, uint32_t direction);
  int32_t cost_of(const ElementId& element, uint32_t direction) const;

  // Records the predecessor P of element X: in this quad as its local index,
  // in another quad through the far-link slot list. With reopening an
  // existing far link is overwritten in place. Length and speed are stored
  // when not 0. False when X is not covered, P's quad is not in the store or
  // the slot list cannot take the link.
  bool set_link(const ElementId& element, const ElementId& predecessor, bool reopening, uint32_t length,
                uint32_t speed);
  // X's predecessor with bit 23 the direction it was reached in.
  ElementId link_of(const ElementId& element) const;
  // Stored length (metres) and speed; 0 and 0 for virtual index words.
  std::pair<uint16_t, uint8_t> length_and_speed(const ElementId& element) const;

  // Stamps the quad with the store's next use count (every connect does).
  void note_use();

  // The edges of a vertex whose junction lies in this quad (routing/edges):
  // true with them linked in front of its edge list, false when the vertex
  // must not be travelled or its links cannot be read.
  bool connect(Vertex& vertex, const ConnectRequest& request);
  // Pedestrian crossings around an element: a and b the link roads met at
  // its current and its other junction by a road that is none, c the links
  // to roads above class 1 plus those where either side has flag 0x0100 or
  // 0x0200. False when the current junction cannot be read.
  bool count_crossings(const GSegmentAttrPart& attributes, const ElementId& element, uint32_t& a, uint32_t& b,
                       uint32_t& c);
  GMapDataManager* manager() const { return m_manager; }

  uint32_t qnr() const { return key_lo; }
  uint16_t store_index() const { return m_store_index; }
  uint16_t flags() const { return m_flags; }
  void set_flags(uint16_t f) { m_flags |= f; }
  uint32_t level() const { return m_level; }
  uint32_t element_count() const { return m_count; }
  uint32_t last_use() const { return m_last_use; }
  const uint16_t* class_counts() const { return m_class_counts; }
  const GSegIdMap* links() const { return m_shared ? &m_shared->map : m_owned_links; }
  uint32_t range_count() const { return m_range_count; }
  int32_t base(uint32_t direction) const { return m_base[direction & 1]; }

  static bool is_virtual_index(uint32_t index_word) {
    const uint32_t w = index_word & kSegmentMask;
    return w == 0xFFF0 || (w >= 0xFFFB && w <= 0xFFFE);
  }

 private:
  friend class QEntryStorage;  // re-points m_store and the far links' pool when a store is parked
  // Takes the loaded table: owned (from package bytes) or shared.
  bool finish_load(GSegIdMap* owned, const LinkTableCache::Table* shared, uint32_t package53_level);
  void drop_links();
  bool allocate_arrays();
  bool build_ranges(uint32_t package53_level);
  void free_arrays();
  // The key code of an element of the quad (levels other than 14), or
  // false when the element lies outside the quad.
  bool code_of(const ElementId& element, uint32_t& code, uint32_t& index_bits) const;
  uint16_t covered(const ElementId& element) const {
    if (!(m_flags & kArraysReady)) return kNotCovered;
    const ElementId id = element.segment();
    if (m_d != 0) return covered_coarse(id);
    if (id.qnr != qnr() || !is_road_segment_package(id.package())) return kNotCovered;
    const uint32_t c = id.package() - kFirstRoadPackage;
    if (id.index() >= m_class_counts[c]) return kNotCovered;
    return static_cast<uint16_t>(m_class_starts[c] + id.index());
  }
  // The same at the coarser levels, through the range table.
  uint16_t covered_coarse(const ElementId& id) const;
  bool bit(const uint32_t* set, uint32_t i) const { return set[i >> 5] >> (i & 31) & 1; }
  static void put_bit(uint32_t* set, uint32_t i, bool on) {
    if (on) {
      set[i >> 5] |= 1u << (i & 31);
    } else {
      set[i >> 5] &= ~(1u << (i & 31));
    }
  }

  QEntryStorage* m_store;
  uint16_t m_class_counts[kClassCount] = {};
  uint16_t m_class_starts[kClassCount] = {};  // local index of each class's first element
  uint16_t m_flags = 0;
  uint16_t m_level = 0;
  uint16_t m_origin_column = 0;  // of the lower-left level-14 quad
  uint16_t m_origin_row = 0;
  uint32_t m_last_use = 0;
  GMapDataManager* m_manager = nullptr;
  uint16_t m_count = 0;
  uint16_t m_store_index;
  uint16_t m_d = 0;  // levels from the quad down to the road packages
  uint8_t* m_block = nullptr;  // holds the arrays below
  uint32_t* m_settled = nullptr;
  uint32_t* m_far = nullptr;
  uint32_t* m_settled_direction = nullptr;
  uint32_t* m_predecessor_direction = nullptr;
  int32_t m_base[2] = {kUnsetBase, kUnsetBase};
  int16_t* m_costs[2] = {nullptr, nullptr};
  uint16_t* m_lengths = nullptr;
  uint8_t* m_speeds = nullptr;
  Range* m_ranges = nullptr;
  uint32_t m_range_count = 0;
  // The last element covered_coarse answered.
  mutable ElementId m_memo_id;
  mutable uint16_t m_memo_local = kNotCovered;
  mutable bool m_memo_valid = false;
  uint16_t* m_predecessors = nullptr;  // in the store's bump blocks
  GSlotList* m_far_links = nullptr;
  GSegIdMap* m_owned_links = nullptr;  // owned, when loaded from package bytes
  const LinkTableCache::Table* m_shared = nullptr;  // when loaded through a manager
};

}  // namespace zcore
