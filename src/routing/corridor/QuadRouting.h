#pragma once
// The quad search of a long route: an A* search over the crossings of the
// most important roads (classes 0, 1, 2 and 9) on the borders of level-14
// quads, as the corridor file describes them, from the start's quad to the
// target's, answering the chain of quads the best quad path passes (the
// corridor), target first.
//
// A quad record is 0xFF (no crossings) or four side groups (0 the x + 1
// border, 1 y + 1, 2 x - 1, 3 y - 1), each a count byte C and C entries,
// entry k for crossing k of that side as a place to enter the quad: 0x80
// (nothing reachable), one exit, or 0xC0 | n and n exits. An exit is an
// optional flags byte 0xA0 | f (bit 0 toll, bit 2 tunnel, bits 1 and 3 two
// kinds of ferry), a code byte (bits 0-4 the exit crossing's index on its
// side, bits 5-6 the exit side less the entry side, mod 4) and a cost byte.
#include <cstdint>
#include <vector>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"
#include "routing/containers/GPagedHeap.h"
#include "routing/containers/PQData.h"
#include "routing/corridor/QuadRouteTable.h"
#include "routing/qnode/GraphSearch.h"
#include "routing/store/GKxAllocator.h"

namespace zcore {

class GMapDataManager;
class GQNodeGraph;

class QuadRouting {
 public:
  static constexpr uint8_t kNoCrossings = 0xFF;
  static constexpr uint8_t kNothingReachable = 0x80;
  static constexpr uint8_t kExitList = 0xC0;
  static constexpr uint8_t kFlagsByte = 0xA0;

  struct QuadMaskEntry : SimpleHashTable::Entry, GKxAllocator {
    QuadMaskEntry(uint32_t qx, uint32_t qy) : Entry(qx, qy) {}
    bool has_cell = false;  // false: an empty cell
    std::vector<uint8_t> cell;
  };

  // A crossing at which the search enters a quad: key (quad qnr, entry
  // byte side << 5 | crossing index).
  struct QuadVertex : PQData, SimpleHashTable::Entry, GKxAllocator {
    QuadVertex(uint32_t qnr, uint32_t entry) : Entry(qnr, entry) {}
    SimpleHashTable::Key predecessor{0, 0};
    uint8_t crossing = 0;
    uint8_t entry_side = 0;
    uint8_t closed = 0;
  };

  static constexpr uint16_t kImportantClasses = 0x207;  // classes 0, 1, 2 and 9
  static constexpr uint32_t kMaxRing = 2;
  static constexpr uint32_t kSmallTileSegments = 300;
  static constexpr uint32_t kFerryCost = 500;       // ferry flag bit 3
  static constexpr uint32_t kShortFerryCost = 50;   // ferry flag bit 1
  static constexpr uint32_t kMaxCrossings = 32;     // what a code byte can name
  // Option bits of the router.
  static constexpr uint32_t kNoTunnels = 0x0008, kNoFerries = 0x0010, kNoTolls = 0x0020;

  // The estimate between two level-14 quads: the distance of their centres
  // in metres over 110 km/h, truncated, in 64-bit arithmetic.
  static uint32_t estimate(uint32_t qnr_a, uint32_t qnr_b);

  // The corridor from the start quad to the target quad (level-14 qnrs of
  // the elements' positions): 0 with the quads, the target tile's first
  // and the start tile's last, and the rings at which the nearest tiles
  // with important roads were found; 1 when no corridor is found.
  uint32_t route(const ElementId& start, const ElementId& target, uint32_t start_quad, uint32_t target_quad,
                 uint32_t start_direction, uint32_t options, GVector<uint32_t>& corridor, uint32_t* start_ring,
                 uint32_t* target_ring);

  // The manager's corridor file hooks: the table of the file above the
  // cache root is loaded, or its use count raised, and released.
  static void load(const GString& cache_root) { load_corridor_table(cache_root); }
  static void release(const GString& cache_root) { release_corridor_table(cache_root); }
  // Registers load and release with the map-data manager.
  static void register_hooks();

  // The table of the manager's cache root, as loaded.
  explicit QuadRouting(GMapDataManager* manager);
  // A given table (not owned; null: none).
  QuadRouting(GMapDataManager* manager, const QuadRouteTable* table);
  ~QuadRouting();
  QuadRouting(const QuadRouting&) = delete;
  QuadRouting& operator=(const QuadRouting&) = delete;

  // The record of a level-14 quad and its length, or null: the cell lies
  // outside the grid, is empty or does not uncompress (not kept then), an
  // offset points past its buffer, or the record runs past it.
  const uint8_t* get_quad_record(uint32_t qx, uint32_t qy, uint32_t* length = nullptr);

  // The length of a well-formed record at data (size bytes left), 0 when
  // it is not one.
  static uint32_t record_length(const uint8_t* data, uint32_t size);

  const QuadRouteTable* table() const { return m_table; }

 private:
  const QuadMaskEntry* cell_entry(uint32_t cx, uint32_t cy);
  // Where the entry at `at` of a well-formed record ends.
  static uint32_t entry_end(const uint8_t* record, uint32_t at);
  // The nearest tile around a quad whose graph yields border lists: its
  // graph (the caller's) and the ring, or null.
  GQNodeGraph* nearest_important_tile(uint32_t qnr, uint32_t* ring, precalc::BorderLists& lists);
  bool prepare(const ElementId& start, const ElementId& target, uint32_t start_quad, uint32_t start_direction,
               uint32_t* start_ring, uint32_t* target_ring);
  void expand(QuadVertex& v, int32_t key, uint32_t hv);
  QuadVertex* vertex_of(uint32_t qnr, uint32_t entry, bool* created);

  GPagedHeap* m_heap = nullptr;
  SimpleHashTable* m_vertices = nullptr;
  uint32_t m_end_tile = 0;  // the target tile T

  const QuadRouteTable* m_table = nullptr;
  uint8_t m_allow_ferries = 1, m_allow_tolls = 1, m_allow_tunnels = 1;
  GVector<precalc::GraphSearchResult> m_target_exits;
  GMapDataManager* m_manager;
  SimpleHashTable m_cells{1024, SimpleHashTable::Buckets::kMixed};
  uint32_t m_target_x = 0, m_target_y = 0, m_target_qnr = 0;
  ElementId m_target_element;
};

}  // namespace zcore
