#pragma once
// Road-element ids: two 32-bit words, the index word first, then the qnr of
// the tile whose package holds the element. The index word carries the
// package id in bits 24 to 31, the travel direction in bit 23, the graph
// level code in bits 21 and 22 (0 level 14, 1 level 13, 2 level 12) and the
// element's index inside its package in bits 0 to 20. Bits 21 to 23 are 0 in
// stored ids; only the routing graph and the router set them. A qnr of 0
// stands for no element.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kFirstRoadPackage = 53;         // road class 0
inline constexpr uint32_t kLastRoadPackage = 62;          // road class 9 (ferries)
inline constexpr uint32_t kDirectionBit = 0x800000;       // bit 23
inline constexpr uint32_t kGraphLevelMask = 0x600000;     // bits 21 and 22
inline constexpr uint32_t kSegmentMask = ~0xE00000u;      // clears bits 21 to 23
inline constexpr uint32_t kElementIndexMask = 0x1FFFFF;   // bits 0 to 20

struct ElementId {
  uint32_t index_word = 0;
  uint32_t qnr = 0;

  constexpr uint32_t package() const { return index_word >> 24; }
  constexpr uint32_t index() const { return index_word & kElementIndexMask; }
  constexpr uint32_t direction() const { return (index_word & kDirectionBit) >> 23; }
  constexpr uint32_t graph_level_code() const { return (index_word & kGraphLevelMask) >> 21; }
  constexpr bool is_none() const { return qnr == 0; }
  // The id as stored: direction and graph level cleared.
  constexpr ElementId segment() const { return {index_word & kSegmentMask, qnr}; }

  friend constexpr bool operator==(const ElementId&, const ElementId&) = default;
};

// package << 24 | index (the index's bits above 23 are dropped).
constexpr uint32_t make_index_word(uint32_t package, uint32_t index) {
  return (package & 0xFF) << 24 | (index & 0xFFFFFF);
}

// Equality of the segments two ids name, whatever their direction and level.
constexpr bool same_segment(const ElementId& a, const ElementId& b) { return a.segment() == b.segment(); }

// Road segments: packages 53 to 62, road class = package - 53.
constexpr bool is_road_segment_package(uint32_t package) {
  return package >= kFirstRoadPackage && package <= kLastRoadPackage;
}

// The graph level code of a QNode level: 14 gives 0, 13 gives 1, 12 gives 2;
// any other level answers 0.
constexpr uint32_t graph_level_code_of(uint32_t level) { return level == 13 ? 1 : level == 12 ? 2 : 0; }
// The QNode level of a graph level code (0 to 2; 3 answers 14).
constexpr uint32_t level_of_graph_level_code(uint32_t code) { return code == 1 ? 13 : code == 2 ? 12 : 14; }

// The public API's 64-bit form: the qnr in the high word, the index word low.
constexpr uint64_t to_api_id(const ElementId& id) { return static_cast<uint64_t>(id.qnr) << 32 | id.index_word; }
constexpr ElementId from_api_id(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }

}  // namespace zcore
