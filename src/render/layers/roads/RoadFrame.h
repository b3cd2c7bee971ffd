#pragma once
// The road state of one frame: widths and name font sizes per road class,
// the colours the street layers register, the plain piece lists (pieces
// without a street-table entry) and the street table. prepare_road_tables
// sets it up at the start of a frame; the frame's end empties it.
#include <cstdint>
#include <memory>

#include "common/containers/SimpleHashTable.h"
#include "render/layers/roads/StreetPiece.h"

namespace zcore {

struct street_poly_entry_t;

struct RoadFrame {
  static constexpr uint32_t kClasses = 10;     // 0 to 8 roads, 9 ferries
  static constexpr uint32_t kWidthClasses = 9;  // classes with a width
  static constexpr uint32_t kTableBuckets = 64;

  RoadFrame() = default;
  ~RoadFrame() { clear(); }
  RoadFrame(const RoadFrame&) = delete;
  RoadFrame& operator=(const RoadFrame&) = delete;

  // Frees the plain lists and deletes the street table.
  void clear();
  void free_plain_lists();
  // The entry of an element, null when there is none or no table.
  street_poly_entry_t* find(uint32_t index_word, uint32_t qnr) const;

  uint8_t width[kClasses] = {};      // pixels, 0: not drawn (class 9 unused)
  uint8_t font_size[kClasses] = {};
  uint32_t fill[kClasses] = {};
  uint32_t casing[kClasses] = {};
  StreetPiece* plain[kClasses] = {};
  std::unique_ptr<SimpleHashTable> streets;
};

}  // namespace zcore
