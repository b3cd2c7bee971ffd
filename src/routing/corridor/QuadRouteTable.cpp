/*
 * Loads corridor files and shares them through a registry keyed by file path. load_corridor_table
 * has read_table fetch the whole file and parse check it and copy out the offsets and the packed
 * data. A reader then goes from find_corridor_table through cell_of and cell_record to unpack,
 * which decompresses one cell at a time. The pointer from find_corridor_table and the packed
 * pointer in a CellRecord both refer to the table's own memory, so they end with its last release.
 */
#include "routing/corridor/QuadRouteTable.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "common/containers/GVector.h"
#include "common/files/GFile.h"
#include "common/files/Path.h"
#include "common/geometry/Qnr.h"

namespace zcore {

namespace {

// Built byte by byte, so it works at unaligned addresses and on hosts of either byte order.
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Registry {
  std::mutex lock;
  std::map<std::u16string, std::unique_ptr<QuadRouteTable>> tables;
};
// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
Registry& registry() {
  static Registry r;
  return r;
}

std::u16string key_of(const GString& cache_root) {
  const GString path = corridor_file_path(cache_root);
  return path.c_str() ? std::u16string(path.c_str()) : std::u16string();
}

std::unique_ptr<QuadRouteTable> read_table(const GString& path) {
  GFile file;
  if (file.open(path.c_str(), GFile::kOpenReadOnly) != 0) return nullptr;
  uint32_t size = 0;
  if (file.size(&size) != 0) return nullptr;
  std::vector<uint8_t> bytes(size);
  if (size && file.read(bytes.data(), size) != 0) return nullptr;
  auto table = std::make_unique<QuadRouteTable>();
  if (!table->parse(bytes.data(), bytes.size())) return nullptr;
  return table;
}

}  // namespace

bool QuadRouteTable::parse(const uint8_t* bytes, size_t size) {
  cells.clear();
  data.clear();
  if (!bytes || size < kHeaderBytes || bytes[0] != kVersion) return false;
  uint32_t ax = 0, ay = 0, bx = 0, by = 0;
  const uint32_t low = le32(bytes + 1), high = le32(bytes + 5);
  if (low == 0 || high == 0) return false;
  const uint32_t l = qnr_split(low, ax, ay);
  if (l > kMaxLevel || qnr_split(high, bx, by) != l || bx < ax || by < ay) return false;
  const uint64_t w = uint64_t{bx} - ax + 1, h = uint64_t{by} - ay + 1;
  const uint64_t table_bytes = 4 * w * h;
  // The size check above keeps this subtraction from wrapping. A grid of 3 by 2 cells needs 24
  // table bytes, so its cell data starts at byte 33.
  if (table_bytes > size - kHeaderBytes) return false;
  level = l;
  // At level 12 the shift is 2: a cell covers 4 by 4 level-14 quads, and quad column 4100 falls in
  // cell column 1025.
  shift = kMaxLevel - l;
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  cells.resize(w * h);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = le32(bytes + kHeaderBytes + 4 * i);
  data.assign(bytes + kHeaderBytes + table_bytes, bytes + size);
  return true;
}

bool QuadRouteTable::cell_of(uint32_t qx, uint32_t qy, uint32_t& cx, uint32_t& cy) const {
  cx = qx >> shift;
  cy = qy >> shift;
  return !cells.empty() && cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1;
}

bool QuadRouteTable::cell_record(uint32_t cx, uint32_t cy, CellRecord& out) const {
  out = CellRecord();
  if (cells.empty() || cx < x0 || cx > x1 || cy < y0 || cy > y1) return false;
  // Cells are stored row by row from the first corner: with x0 = 10, y0 = 5 and width 3, cell (12,
  // 6) is entry 1 * 3 + 2 = 5. The 64-bit offset keeps the additions below from wrapping.
  const uint64_t offset = cells[size_t{cy - y0} * width + (cx - x0)];
  if (offset + 4 > data.size()) return false;
  // An empty cell has just this one word and may end the data, so the second word is checked for
  // afterwards.
  if (le32(data.data() + offset) == kEmptyCell) return true;
  if (offset + 8 > data.size()) return false;
  out.empty = false;
  out.unpacked_size = le32(data.data() + offset);
  out.packed_size = le32(data.data() + offset + 4);
  if (offset + 8 + out.packed_size > data.size()) return false;
  out.packed = data.data() + offset + 8;
  return true;
}

bool QuadRouteTable::unpack(const CellRecord& record, std::vector<uint8_t>& out) const {
  out.clear();
  if (record.empty || !record.packed) return false;
  // zlib makes at most about 1032 bytes of one packed byte.
  const uint64_t limit = std::min<uint64_t>(kMaxUnpackedBytes, uint64_t{record.packed_size} * 1032 + 64);
  // Checked before the buffer is sized, so a damaged size cannot ask for a huge allocation. 100
  // packed bytes allow at most 103264, and a level-12 cell needs at least 64 for its 16 quads.
  if (record.unpacked_size < 4ull * quads_per_cell() || record.unpacked_size > limit) return false;
  out.resize(record.unpacked_size);
  uLongf length = record.unpacked_size;
  // length goes in as the buffer's size and comes back as the bytes really written; a stream
  // shorter than its stated size is accepted if it still covers the offset table.
  if (uncompress(out.data(), &length, record.packed, record.packed_size) != Z_OK ||
      length < 4ull * quads_per_cell()) {
    out.clear();
    return false;
  }
  out.resize(length);
  return true;
}

GString corridor_file_path(const GString& cache_root) {
  const char16_t* root = cache_root.c_str();
  std::u16string parent = root ? root : u"";
  while (!parent.empty() && (parent.back() == u'/' || parent.back() == u'\\')) parent.pop_back();
  // "/maps/cache/" has lost its trailing separator by now and is cut to "/maps"; "/cache" keeps
  // "/", and a plain "cache" leaves the bare file name.
  const size_t cut = parent.find_last_of(u"/\\");
  if (cut == std::u16string::npos) {
    parent.clear();
  } else {
    parent.resize(cut == 0 ? 1 : cut);  // the root directory keeps its '/'
  }
  GVector<GString> parts;
  if (!parent.empty()) parts.push_back(GString(parent.c_str()));
  parts.push_back(GString(u"quadroute.dat"));
  GString out;
  join_path(out, parts);
  return out;
}

void load_corridor_table(const GString& cache_root) {
  Registry& r = registry();
  // Held during the file read as well, so two threads loading the same file cannot both read it.
  std::lock_guard<std::mutex> guard(r.lock);
  const std::u16string key = key_of(cache_root);
  if (auto it = r.tables.find(key); it != r.tables.end()) {
    ++it->second->use_count;
    return;
  }
  std::unique_ptr<QuadRouteTable> table = read_table(GString(key.c_str()));
  // A failed read leaves no entry, so the next load tries the file again.
  if (!table) return;
  table->use_count = 1;
  r.tables[key] = std::move(table);
}

void release_corridor_table(const GString& cache_root) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.tables.find(key_of(cache_root));
  if (it == r.tables.end()) return;
  if (--it->second->use_count == 0) r.tables.erase(it);
}

// The lock covers the lookup, not the use of the result: the caller needs a load of its own
// outstanding while it holds the pointer.
const QuadRouteTable* find_corridor_table(const GString& cache_root) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.tables.find(key_of(cache_root));
  return it == r.tables.end() ? nullptr : it->second.get();
}

uint32_t corridor_table_use_count(const GString& cache_root) {
  const QuadRouteTable* t = find_corridor_table(cache_root);
  return t ? t->use_count : 0;
}

}  // namespace zcore
