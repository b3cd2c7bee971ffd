#pragma once
// The points of interest of one QNode (docs/formats.md, "POI package"):
// a category mask, a count per category, the bit length of every category's
// block, an optional name block, a coordinate width, then the blocks. Each
// point is a signed Rice-coded offset per axis from the origin the caller
// sets (the tile centre), scaled by the package's shift: every point is
// relative to the origin, not to the point before it.
//
// open checks the heads against the package: the blocks must lie inside it
// and hold at least the bits their counts need, so a caller reading every
// point of every category reads at most what the package holds.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/records/PoiRecord.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/names/GNameTable.h"
#include "mapdata/names/MapTextEncoding.h"

namespace zcore {

class GPoiReader {
 public:
  static constexpr uint32_t kCategoryCount = 258;  // categories of the long mask form
  static constexpr uint32_t kMaskWords = 9;        // 288 bits held
  static constexpr uint32_t kShortMaskCategories = 51;
  static constexpr uint32_t kLongMaskMarker = 0xFF;  // first byte of the long form
  static constexpr uint32_t kLongMaskFieldBits = 320;
  static constexpr uint32_t kShortMaskFieldBits = 64;

  GPoiReader() = default;
  GPoiReader(const GPoiReader&) = delete;
  GPoiReader& operator=(const GPoiReader&) = delete;

  // Origin and shift of the coordinates, set before reading points.
  uint32_t origin_x = 0;
  uint32_t origin_y = 0;
  uint32_t shift = 0;
  // The origin at the centre of tile qnr, with the package's shift.
  void set_tile(uint32_t qnr, uint32_t package_shift);

  // Reads the package head from r, which stands at the package start, and
  // leaves r at the first block. With names the name block is read (texts
  // in `encoding`, by default the map data's), else skipped. 0; kCorruptRecord for a head that runs past
  // the package or blocks that do not fit; the name table's status (1 for a
  // name block that does not uncompress).
  Status open(GBitReader& r, bool with_names, TextEncoding encoding = map_text_encoding());

  // Moves r to the block of category c and answers its number of points
  // (0 for a category without points or outside the mask). The next name
  // read is the first of that category, in whatever order categories are
  // sought.
  uint32_t seek_category(uint32_t c, GBitReader& r);

  // The next point of the category sought: with names, its name (the text
  // before the first U+000D) and second text (the text after it, empty
  // without one), then its position. kCorruptRecord when r runs out.
  Status read_next(GBitReader& r, PoiRecord& out);

  bool has_category(uint32_t c) const { return c < kCategoryCount && (m_mask[c >> 5] >> (c & 31)) & 1u; }
  const uint32_t* category_mask() const { return m_mask; }
  uint32_t count(uint32_t c) const { return c < kCategoryCount ? m_counts[c] : 0; }
  bool has_names() const { return m_has_names; }
  uint32_t coordinate_width() const { return m_width; }

 private:
  Status read_head(GBitReader& r);
  uint32_t read_coordinate(GBitReader& r, uint32_t origin) const;

  uint32_t m_mask[kMaskWords] = {};
  uint32_t m_counts[kCategoryCount] = {};
  uint32_t m_offsets[kCategoryCount] = {};  // block offsets from the first block, in bits
  uint32_t m_blocks_end = 0;                // offset of the end of the last block
  GBitReader m_blocks;                      // a reader at the first block
  uint32_t m_width = 0;                     // Rice parameter of the coordinates
  GNameTable m_names;
  bool m_has_names = false;
  uint32_t m_next_name = 0;
  int16_t m_last_category = -1;
};

}  // namespace zcore
