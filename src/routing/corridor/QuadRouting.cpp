/*
 * Reads single quad records out of the corridor table for the search. get_quad_record finds the
 * cell that holds the quad, has cell_entry unpack it or take it from m_cells, follows the quad's
 * offset into the cell and has record_length check the bytes there. A record is handed out only
 * after that check, which is why the search can walk it without bounds tests.
 */
#include "routing/corridor/QuadRouting.h"

#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
}  // namespace

void QuadRouting::register_hooks() { set_corridor_file_hooks(&QuadRouting::load, &QuadRouting::release); }

// A null manager gives a null table, with which get_quad_record answers null and route answers 1.
QuadRouting::QuadRouting(GMapDataManager* manager)
    : QuadRouting(manager, manager ? find_corridor_table(manager->disk_cache().root()) : nullptr) {}

QuadRouting::QuadRouting(GMapDataManager* manager, const QuadRouteTable* table) : m_table(table), m_manager(manager) {}

QuadRouting::~QuadRouting() = default;

uint32_t QuadRouting::record_length(const uint8_t* data, uint32_t size) {
  if (!data || size == 0) return 0;
  // This comes before the walk, which would otherwise read 0xFF as a count of 255 entries.
  if (data[0] == kNoCrossings) return 1;
  uint32_t at = 0;
  const auto exit = [&]() {
    if (at < size && data[at] >= kFlagsByte) ++at;  // flags
    if (at + 2 > size) return false;
    const uint8_t code = data[at];
    // After the optional flags byte a code must follow, so a second flags byte or 0x80 here makes
    // the whole record malformed.
    if (code == kNothingReachable || code >= kFlagsByte) return false;
    at += 2;
    return true;
  };
  for (int side = 0; side < 4; ++side) {
    if (at >= size) return 0;
    const uint32_t count = data[at++];
    for (uint32_t k = 0; k < count; ++k) {
      if (at >= size) return 0;
      const uint8_t e = data[at];
      if (e == kNothingReachable) {
        ++at;
      } else if (e >= kExitList) {
        ++at;
        for (uint32_t n = e & 0x3F; n > 0; --n)
          if (!exit()) return 0;
      } else if (!exit()) {
        return 0;
      }
    }
  }
  // The bytes 00 01 80 00 00 give 5: side 1 has one entry with nothing reachable and the other
  // sides have none.
  return at;
}

const QuadRouting::QuadMaskEntry* QuadRouting::cell_entry(uint32_t cx, uint32_t cy) {
  // Cells are keyed by their lowest quad, so with a shift of 3 cell (1, 2) has the key (8, 16).
  const uint32_t kx = cx << m_table->shift, ky = cy << m_table->shift;
  if (auto* e = static_cast<QuadMaskEntry*>(m_cells.find({kx, ky}))) return e;
  QuadRouteTable::CellRecord record;
  if (!m_table->cell_record(cx, cy, record)) return nullptr;
  auto* entry = new QuadMaskEntry(kx, ky);
  if (!record.empty) {
    if (!m_table->unpack(record, entry->cell)) {
      delete entry;  // not kept: a later call tries again
      return nullptr;
    }
    entry->has_cell = true;
  }
  // An empty cell is kept too, with has_cell false, so the table is not asked for it again.
  m_cells.insert(entry);
  return entry;
}

const uint8_t* QuadRouting::get_quad_record(uint32_t qx, uint32_t qy, uint32_t* length) {
  if (length) *length = 0;
  uint32_t cx = 0, cy = 0;
  if (!m_table || !m_table->cell_of(qx, qy, cx, cy)) return nullptr;
  const QuadMaskEntry* e = cell_entry(cx, cy);
  if (!e || !e->has_cell) return nullptr;
  const uint32_t side = 1u << m_table->shift;
  // Offsets run row by row: with a shift of 3, quad (10, 17) of cell (1, 2) has index 1 * 8 + 2 =
  // 10.
  const uint32_t index = (qy - (cy << m_table->shift)) * side + (qx - (cx << m_table->shift));
  const uint64_t table_bytes = 4ull * m_table->quads_per_cell();
  const uint8_t* cell = e->cell.data();
  // Offsets count from the end of the offset table. The 64-bit sum keeps a large one from wrapping
  // past the size test.
  const uint64_t start = table_bytes + le32(cell + 4 * index);
  if (start >= e->cell.size()) return nullptr;
  const uint32_t left = static_cast<uint32_t>(e->cell.size() - start);
  const uint32_t n = record_length(cell + start, left);
  if (n == 0) return nullptr;
  if (length) *length = n;
  return cell + start;
}

}  // namespace zcore
