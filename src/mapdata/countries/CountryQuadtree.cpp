#include "mapdata/countries/CountryQuadtree.h"

#include "common/coding/GBitReader.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {

// Reads nodes depth first; the recursion is at most kDataDepth deep.
class CountryQuadtree::Reader {
 public:
  Reader(CountryQuadtree& tree, const uint8_t* data, size_t size) : m_tree(tree), m_bits(data, size) {}

  // Reads the node at index (kRoot for the root) and its subtree.
  Status read(uint32_t index, uint32_t depth) {
    node(index).depth = static_cast<uint16_t>(depth);
    if (depth >= kDataDepth) return kOk;
    const uint32_t leaf = m_bits.read_bit();
    if (leaf) {
      const uint32_t value = m_bits.read_bits(8);
      if (m_bits.overrun()) return kCorruptRecord;
      node(index).value = static_cast<uint16_t>(value);
      return kOk;
    }
    if (m_bits.overrun()) return kCorruptRecord;
    // Four more nodes: within the cap, and (above the data depth) each
    // needs at least one more bit, so nothing is allocated ahead of data.
    GVector<Node>& nodes = m_tree.m_nodes;
    if (nodes.size() + 4 > kMaxNodes - 1) return kCorruptRecord;
    if (depth + 1 < kDataDepth && m_bits.remaining_bits() < 4) return kCorruptRecord;
    const uint32_t first = nodes.size();
    if (nodes.insert(first, 4, Node{}) != 0) return kOutOfMemory;  // grows geometrically
    node(index).value = kInner;
    node(index).first_child = first;
    for (uint32_t i = 0; i < 4; ++i) {
      const Status s = read(first + i, depth + 1);
      if (s != kOk) return s;
    }
    return kOk;
  }

  static constexpr uint32_t kRoot = kNoChildren;

 private:
  // The node vector may move as it grows: nodes are named by index.
  Node& node(uint32_t index) { return index == kRoot ? m_tree.m_root : m_tree.m_nodes[index]; }

  CountryQuadtree& m_tree;
  GBitReader m_bits;
};

void CountryQuadtree::clear() {
  m_nodes.clear();
  m_root.value = kUnknownCountry;
  m_root.first_child = kNoChildren;
}

Status CountryQuadtree::read(const uint8_t* data, size_t size, uint32_t qnr) {
  clear();
  m_qnr = qnr;
  Reader reader(*this, data, size);
  const Status s = reader.read(Reader::kRoot, qnr_level(qnr));
  if (s != kOk) clear();
  return s;
}

bool CountryQuadtree::load(GMapDataManager& manager, uint32_t qnr) {
  clear();
  m_qnr = qnr;
  GPackageRef package;
  if (manager.get_package(qnr, kPackageId, package) != kOk) return false;
  return read(package.data(), package.size(), qnr) == kOk;
}

uint32_t CountryQuadtree::lookup(const PackedGeoCoordinate& position) const {
  const Node* node = &m_root;
  while (node->inner()) {
    const uint32_t shift = 31 - node->depth;  // inner nodes lie above kDataDepth
    const uint32_t i = ((position.y >> shift) & 1u) << 1 | ((position.x >> shift) & 1u);
    node = child(*node, i);
    if (!node) return kUnknownCountry;
  }
  return node->value < kUnknownCountry ? node->value : kUnknownCountry;
}

uint32_t CountryQuadtree::child_qnr(uint32_t qnr, uint32_t i) {
  uint32_t x, y;
  const uint32_t level = qnr_split(qnr, x, y);
  if (level >= 15) return 0;
  return qnr_make(2 * x + (i & 1u), 2 * y + ((i >> 1) & 1u), level + 1);
}

const CountryQuadtree::Node* CountryQuadtree::child(const Node& node, uint32_t i) const {
  if (!node.inner() || node.first_child == kNoChildren || i > 3) return nullptr;
  return &m_nodes[node.first_child + i];
}

void CountryQuadtree::for_each_leaf(void (*fn)(void*, uint32_t, uint32_t), void* context) const {
  visit(m_root, m_qnr, fn, context);
}

void CountryQuadtree::visit(const Node& node, uint32_t qnr, void (*fn)(void*, uint32_t, uint32_t),
                            void* context) const {
  if (qnr == 0) return;
  if (!node.inner()) {
    fn(context, qnr, node.value);
    return;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    if (const Node* c = child(node, i)) visit(*c, child_qnr(qnr, i), fn, context);
  }
}

}  // namespace zcore
