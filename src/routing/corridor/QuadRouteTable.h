#pragma once
// The routing corridor file "quadroute.dat" in memory: the grid of cells at
// level L (at most 14) between its two corners, the cell table and the cell
// data, kept compressed. One table is kept per file: map models whose
// cache roots share a parent folder share it by use count, a model with
// another parent loads its own.
//
// Layout (little-endian): version 2 (1 byte); the qnrs of the grid's first
// and last cell at level L (4 bytes each); per cell, row by row, the 32-bit
// offset of its record in the cell data; the cell data to the end of the
// file. A cell record is four 0xFF bytes (an empty cell) or the unpacked
// size, the packed size and a zlib stream of that many bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "common/text/GString.h"

namespace zcore {

struct QuadRouteTable {
  static constexpr uint8_t kVersion = 2;
  static constexpr uint32_t kHeaderBytes = 9;
  static constexpr uint32_t kMaxLevel = 14;
  static constexpr uint32_t kEmptyCell = 0xFFFFFFFF;
  // Unpacked cells are refused beyond this size (and beyond what zlib can
  // make of their packed bytes).
  static constexpr uint32_t kMaxUnpackedBytes = 1u << 26;

  uint32_t use_count = 0;
  uint32_t level = 0;
  uint32_t shift = 0;  // 14 - level
  uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> cells;  // offsets into data
  std::vector<uint8_t> data;

  // Reads a whole file's bytes: false (nothing kept) for another version,
  // a cut header or cell table, corners of different or too fine levels or
  // out of order.
  bool parse(const uint8_t* bytes, size_t size);

  // The grid cell holding a level-14 quad, false outside the grid.
  bool cell_of(uint32_t qx, uint32_t qy, uint32_t& cx, uint32_t& cy) const;

  // A cell's record: false when it lies outside the grid or its offset or
  // packed size runs past the data; empty set for an empty cell.
  struct CellRecord {
    bool empty = true;
    uint32_t unpacked_size = 0;
    const uint8_t* packed = nullptr;
    uint32_t packed_size = 0;
  };
  bool cell_record(uint32_t cx, uint32_t cy, CellRecord& out) const;

  // Unpacks a cell into out; false when the stream does not uncompress, its
  // sizes are implausible or it is shorter than the quads' offset table.
  bool unpack(const CellRecord& record, std::vector<uint8_t>& out) const;
  uint32_t quads_per_cell() const { return 1u << (2 * shift); }
};

// Where the corridor file of a cache root lies: "quadroute.dat" in the
// folder above the root (the working folder for a root without one).
GString corridor_file_path(const GString& cache_root);

// The process's tables, by file. load raises the use count of the file's
// table or reads it (a missing or refused file stays unloaded, silently);
// release lowers it and frees the table at its last use. find answers the
// loaded table of a cache root or null; use_count its count (0: none).
void load_corridor_table(const GString& cache_root);
void release_corridor_table(const GString& cache_root);
const QuadRouteTable* find_corridor_table(const GString& cache_root);
uint32_t corridor_table_use_count(const GString& cache_root);

}  // namespace zcore
