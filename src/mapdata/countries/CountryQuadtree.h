#pragma once
// The country quadtree of one quad-tree node (package 82): the node's tile
// split into quarters down to the tiles that lie in one country, each leaf
// holding a country index (CountryCodes.h).
//
// Package 82 is a bit stream (common/coding/GBitReader.h) holding the tree depth
// first from the node's tile, whose level is the root's depth. A node at
// depth 16 or more holds no bits and stays unknown (245). Otherwise a 1 bit
// makes it a leaf whose next 8 bits are its country index, and a 0 bit an
// inner node followed by its four children, 0 to 3: child i covers the
// quarter whose x bit at that level is bit 0 of i and whose y bit is bit 1
// of i (0 south-west, 1 south-east, 2 north-west, 3 north-east). Bits after
// the tree are ignored. The layout is in docs/formats.md.
#include <cstddef>
#include <cstdint>

#include "common/countries/CountryCodes.h"
#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"

namespace zcore {

class GMapDataManager;

class CountryQuadtree {
 public:
  static constexpr uint32_t kPackageId = 82;
  // Nodes this deep hold no bits.
  static constexpr uint32_t kDataDepth = 16;
  // Most nodes a tree may build (8 bytes each): a package that would need
  // more is refused as broken rather than allowed to take the memory.
  static constexpr uint32_t kMaxNodes = 1u << 22;
  // Bit 8 of a node's value marks an inner node.
  static constexpr uint16_t kInner = 0x100;
  static constexpr uint32_t kNoChildren = 0xFFFFFFFFu;

  struct Node {
    uint16_t value = kUnknownCountry;  // the country byte of a leaf, or kInner
    uint16_t depth = 0;                // level of the tile the node covers
    uint32_t first_child = kNoChildren;  // the four children are consecutive

    bool inner() const { return (value & kInner) != 0; }
  };

  CountryQuadtree() = default;
  CountryQuadtree(const CountryQuadtree&) = delete;
  CountryQuadtree& operator=(const CountryQuadtree&) = delete;

  // Deletes every node below the root and makes the root unknown; the
  // qnr stays.
  void clear();

  // Reads the tree of the node qnr from a package-82 body. kCorruptRecord
  // when the stream ends inside the tree or the tree would need more than
  // kMaxNodes nodes, kOutOfMemory when nodes cannot be allocated; after a
  // failure the tree is cleared, so every lookup answers unknown (a partly
  // read tree would give wrong countries, since the bits of the missing
  // nodes would be read as those of the next).
  Status read(const uint8_t* data, size_t size, uint32_t qnr);

  // Empties the tree, takes the qnr and reads package 82 of that node from
  // the manager: false when the package is not available or cannot be
  // read (the tree then answers unknown), true when the tree was read.
  bool load(GMapDataManager& manager, uint32_t qnr);

  // The country index (0 to 244, or kUnknownCountry) at a position inside
  // the tree's tile: the leaf reached by the position's x and y bits below
  // the root's level. Stored bytes of 245 and up all answer kUnknownCountry,
  // so the answer always indexes country_codes.
  uint32_t lookup(const PackedGeoCoordinate& position) const;

  // The qnr of child i (0 to 3) of a tile: x' = 2x + (i & 1), y' = 2y +
  // (i >> 1) at the next level. 0 (no tile) for tiles of level 15 and up,
  // whose children no 32-bit qnr can name.
  static uint32_t child_qnr(uint32_t qnr, uint32_t i);

  uint32_t qnr() const { return m_qnr; }
  const Node& root() const { return m_root; }
  // Child i of an inner node, null for a leaf.
  const Node* child(const Node& node, uint32_t i) const;
  // Nodes in the tree, the root included.
  uint32_t node_count() const { return 1 + m_nodes.size(); }

  // Calls fn(context, qnr, value) for every leaf whose tile has a qnr, in
  // child order depth first, with the stored country byte.
  void for_each_leaf(void (*fn)(void* context, uint32_t qnr, uint32_t value), void* context) const;

 private:
  class Reader;
  void visit(const Node& node, uint32_t qnr, void (*fn)(void*, uint32_t, uint32_t), void* context) const;

  Node m_root;
  GVector<Node> m_nodes;  // every node below the root
  uint32_t m_qnr = 0;
};

}  // namespace zcore
