/*
 * Builds the graph of one tile on demand: vertex() looks a directed segment up in a table and has
 * it made from the junction and attribute data on a miss, while load_node_graph() intersects the
 * tile's segment ids with those of its four neighbours. The two meet in the border table, from
 * which a new vertex takes its cost share and side mask. The class mask therefore has to be set
 * before either call, and the border loaded before vertices are requested, because a vertex
 * already made is not updated. Vertices stay in the table, and callers get plain pointers to them.
 */
#include "routing/qnode/GQNodeGraph.h"

#include <algorithm>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/qnode/TileShare.h"

namespace zcore {

namespace {

constexpr uint32_t kRoadClasses = kLastRoadPackage - kFirstRoadPackage + 1;

// Length 100 at speed 50 gives 26214400 / 50 = 524288, and a share of 0.5 halves that to 262144.
// Speed 0 gives cost 0, and large values saturate instead of wrapping.
uint32_t scaled_cost(uint64_t length, uint32_t speed, double factor) {
  const uint64_t full = speed ? (length << 18) / speed : 0;
  const double c = static_cast<double>(full) * factor;
  return c >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(c);
}

// The ids of a decoder (ordered by qnr, then index word).
std::vector<ElementId> ids_of(const GSegmentNoIdDecoder* d) {
  std::vector<ElementId> out;
  if (!d) return out;
  // Equal ids are neighbours in the decoder's order, so comparing with the last one kept removes
  // duplicates. A null decoder gives an empty list.
  for (uint32_t i = 0; i < d->item_count(); ++i)
    if (const ElementId* id = d->element_id(i); id && (out.empty() || !(out.back() == *id))) out.push_back(*id);
  return out;
}

// Has to agree with the order ids_of delivers, since std::set_intersection requires both inputs
// sorted by the comparison it is given.
bool id_less(const ElementId& a, const ElementId& b) {
  return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
}

}  // namespace

uint32_t GQNodeGraph::default_speed(uint32_t road_class) {
  static constexpr uint8_t kSpeeds[8] = {110, 75, 65, 55, 45, 35, 35, 25};
  return road_class < 8 ? kSpeeds[road_class] : 25;
}

GQNodeGraph::GQNodeGraph(GMapDataManager* manager, uint32_t qnr)
    : m_qnr(qnr), m_manager(manager), m_links(manager), m_walker(manager), m_border(1024, SimpleHashTable::Buckets::kMixed),
      m_vertices(1024, SimpleHashTable::Buckets::kMixed) {
  if (m_links.load(qnr, kLinkPackage) == kOk)
    m_segment_count = static_cast<uint16_t>(std::min<uint32_t>(m_links.attributes().segment_count(), 0xFFFF));
}

const GQNodeGraph::DoubleEntry* GQNodeGraph::border_entry(const ElementId& id) const {
  return static_cast<const DoubleEntry*>(m_border.find({id.index_word & kSegmentMask, id.qnr}));
}

// Returns null for a class outside the mask or a segment make_vertex rejects. The key holds the
// direction but not forward, which therefore counts only when the vertex is first made.
precalc::QNodeVertex* GQNodeGraph::vertex(uint32_t index_word, uint32_t qnr, uint32_t direction, bool forward) {
  const ElementId asked{index_word, qnr};
  const uint32_t package = asked.package();
  // The package test comes first because it keeps the shift count within the road classes.
  if (!is_road_segment_package(package) || !(m_class_mask >> (package - kFirstRoadPackage) & 1)) return nullptr;
  const uint32_t key_lo = (direction ? kDirectionBit : 0) | (index_word & kSegmentMask);
  if (auto* e = static_cast<VertexEntry*>(m_vertices.find({key_lo, qnr}))) return &e->record;
  return make_vertex(asked, direction ? 1 : 0, forward);
}

precalc::QNodeVertex* GQNodeGraph::make_vertex(const ElementId& asked, uint32_t direction, bool forward) {
  double factor = 1.0;
  uint8_t side_mask = precalc::QNodeVertex::kNoBorder;
  if (const DoubleEntry* b = border_entry(asked)) {
    factor = b->share;
    side_mask = b->side_mask;
  } else if (asked.qnr != m_qnr) {
    // A segment of another tile belongs to this graph only if it crosses the border.
    return nullptr;
  }
  if (m_links.load(asked.qnr, kLinkPackage) != kOk) return nullptr;
  const ElementId id = asked.segment();
  GSegmentAttrPart own;
  // Direction 1 leads to end 1, whose junction may lie in another tile. The segment's own
  // attributes are fetched before m_links switches to that tile, and are put back into attr once
  // the links are read.
  if (direction == 1) {
    if (m_links.attributes().find(id, own) != kOk) return nullptr;
    if (own.end_qnr != asked.qnr && m_links.load(own.end_qnr, kLinkPackage) != kOk) return nullptr;
  }
  GSegmentAttr attr;
  if (m_links.get_links(id, direction, attr, true) != kOk) return nullptr;
  if (direction == 1) attr.assign(own);

  // Forward searches follow the travel direction; backward ones run against it.
  const uint8_t needed = (direction == 1) == forward ? 1 : 2;
  if (!(attr.direction & needed)) return nullptr;

  // There is no return between here and the insert below, which hands the entry to the table.
  auto* entry = new VertexEntry((direction ? kDirectionBit : 0) | (asked.index_word & kSegmentMask), asked.qnr);
  precalc::QNodeVertex& v = entry->record;
  v.w0 = asked.index_word;
  v.w1 = asked.qnr;
  v.road_class = static_cast<uint16_t>(id.package() - kFirstRoadPackage);
  const bool ferry = (attr.flags & kAttrFlagFerry) != 0;
  const uint32_t speed = attr.average_speed ? attr.average_speed : default_speed(v.road_class);
  v.cost = scaled_cost(attr.length, ferry ? kFerrySpeed : speed, factor);
  v.ferry = ferry ? 1 : 0;
  v.flag_a = (attr.flags >> 2) & 1;
  v.flag_b = (attr.flags >> 4) & 1;
  v.side_mask = side_mask;
  v.direction = static_cast<uint8_t>(direction);

  if (forward) {
    for (uint32_t i = 0; i < attr.path_count; ++i) {
      const ThroughPath& p = attr.paths[i];
      if (p.count == 0 || !same_segment(p.entries[0].segment, id)) continue;
      const SegmentLink& last = p.entries[p.count - 1];
      if (!is_road_segment_package(last.segment.package()) || last.segment.is_none() || same_segment(last.segment, id))
        continue;
      uint32_t cost = 0;
      // For a segment of length 100 and cost 524288 at speed 50, a path of length 150 adds (50 <<
      // 18) / 50 = 262144, making the edge cost 786432.
      if (p.length != 0) {
        // A path shorter than the segment itself adds nothing (never a wrapped difference).
        const uint64_t extra = p.length > attr.length ? uint64_t{p.length - attr.length} << 18 : 0;
        const uint64_t sum = v.cost + (speed ? extra / speed : 0);
        cost = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
      }
      // A segment touched at its end 1 is travelled in direction 0, and the other way round.
      v.edges.push_back({1u - last.end, last.segment.index_word, last.segment.qnr, cost});
    }
  }
  // Plain links serve backward searches, and forward ones where no through path produced an edge.
  if (v.edges.empty()) {
    for (uint32_t i = 0; i < attr.link_count; ++i) {
      const SegmentLink& l = attr.links[i];
      v.edges.push_back({1u - l.end, l.segment.index_word, l.segment.qnr, v.cost});
    }
  }
  m_vertices.insert(entry);
  return &v;
}

// Appends four lists, for the neighbours at x + 1, y + 1, x - 1 and y - 1 in that order, or none
// if no admitted class has data in this tile. The caller hands them back through release().
void GQNodeGraph::load_node_graph(precalc::BorderLists& out) {
  m_border.delete_entries();
  uint32_t x = 0, y = 0;
  qnr_split(m_qnr, x, y);
  const uint32_t neighbours[4] = {qnr_make(x + 1, y, kLevel), qnr_make(x, y + 1, kLevel), qnr_make(x - 1, y, kLevel),
                                  qnr_make(x, y - 1, kLevel)};
  std::vector<ElementId> sides[4];
  bool any_own = false;
  for (uint32_t c = 0; c < kRoadClasses; ++c) {
    if (!(m_class_mask >> c & 1)) continue;
    const uint32_t package = kFirstRoadPackage + c;
    GCachedDecoder* own = m_manager ? m_manager->create_decoder(m_qnr, package) : nullptr;
    if (!own) continue;
    any_own = true;
    // The ids are copied out before the reference to the decoder is dropped.
    const std::vector<ElementId> mine = ids_of(dynamic_cast<const GSegmentNoIdDecoder*>(own));
    own->remove_reference();
    for (uint32_t s = 0; s < 4; ++s) {
      GCachedDecoder* other = m_manager->create_decoder(neighbours[s], package);
      if (!other) continue;
      const std::vector<ElementId> theirs = ids_of(dynamic_cast<const GSegmentNoIdDecoder*>(other));
      other->remove_reference();
      std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(sides[s]),
                            id_less);
    }
  }
  if (!any_own) return;

  PackedGeoCoordinate corner;
  // Tile numbers become 32-bit coordinates by a shift of 32 - 14 = 18 bits, so x = 3 starts at
  // 786432.
  corner.x = x << (32 - kLevel);
  corner.y = y << (32 - kLevel);
  GVector<PackedGeoCoordinate> points;
  std::vector<TilePoint> rel;
  for (uint32_t s = 0; s < 4; ++s) {
    // The classes were appended one after another, so a side's list is not yet in index order as a
    // whole.
    std::stable_sort(sides[s].begin(), sides[s].end(),
                     [](const ElementId& a, const ElementId& b) { return a.index_word < b.index_word; });
    auto* list = new precalc::BorderList;
    for (const ElementId& id : sides[s]) {
      list->push_back({id.index_word, id.qnr});
      rel.clear();
      if (m_walker.get_points(id, points, nullptr) == kOk)
        for (const PackedGeoCoordinate& p : points) rel.push_back(to_tile(p, corner));
      const uint8_t flag = leaving_flag(rel, s);
      // A segment may cross several sides: its share is computed once, and later sides only add
      // their bit. Leaving through sides 0 and 2 gives 1 | 4 = 5.
      if (auto* e = static_cast<DoubleEntry*>(m_border.find({id.index_word, id.qnr}))) {
        e->side_mask = static_cast<uint8_t>(e->side_mask | flag << s);
      } else {
        m_border.insert(new DoubleEntry(id, share_inside(rel, corner), static_cast<uint8_t>(flag << s)));
      }
    }
    out.push_back(list);
  }
}

void GQNodeGraph::release(precalc::BorderLists& lists) {
  for (precalc::BorderList* l : lists) delete l;
  lists.clear();
}

}  // namespace zcore
