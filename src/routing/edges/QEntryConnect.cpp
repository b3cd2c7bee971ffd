// The edges of a vertex: its junction's links, the through paths starting
// at it and its changes of graph level, each with its cost in metres.
#include <algorithm>

#include "common/containers/GVector.h"
#include "routing/edges/ConnectRequest.h"
#include "routing/edges/TurnCosts.h"
#include "routing/router/GRouter.h"
#include "routing/store/JunctionEdges.h"
#include "routing/store/LinkTableCache.h"
#include "routing/store/QEntry.h"
#include "routing/store/QEntryStorage.h"
#include "routing/store/Vertex.h"

namespace zcore {

namespace {

// Level 14 has no bit of its own, so an id without level bits belongs to the level-14 graph.
uint32_t level_bit(uint32_t level) { return level == 13 ? kLevel13Bit : level == 12 ? kLevel12Bit : 0; }

bool is_road_package(uint32_t package) { return package >= 53 && package <= 62; }

bool contains(const GVector<ElementId>* list, const ElementId& e) {
  if (!list) return false;
  for (uint32_t i = 0; i < list->size(); ++i)
    if (same_segment((*list)[i], e)) return true;
  return false;
}

// Only the low 16 bits are compared, so direction and level bits do not hide an origin marker; an
// all-ones quad means no predecessor at all.
bool is_origin(const ElementId& predecessor) {
  const uint32_t low = predecessor.index_word & 0xFFFF;
  return predecessor.qnr != 0xFFFFFFFF && (low == kStartOrigin || low == kTargetOrigin);
}

// The element a traveller leaving the junction onto a linked segment
// drives: with bit 23 unless the segment touches the junction with its end.
ElementId entered(const SegmentLink& link, uint32_t level) {
  return {(link.segment.index_word & kSegmentMask) | (link.end == 1 ? 0 : kDirectionBit) | level_bit(level),
          link.segment.qnr};
}

// The sum is formed in 64 bits and held at 0, so 30 with a delta of -50 gives 0 instead of
// wrapping to a huge cost.
uint32_t add_signed(uint32_t value, int32_t delta) {
  const int64_t v = static_cast<int64_t>(value) + delta;
  return v < 0 ? 0 : static_cast<uint32_t>(v);
}

// Linked elements' attributes from the search's graph store (a table
// loaded from package bytes belongs to its QEntry alone).
class StoreAttributes final : public JunctionRecord::AttributeSource {
 public:
  StoreAttributes(QEntryStorage& store, uint32_t level, GMapDataManager* manager)
      : m_store(store), m_level(level), m_manager(manager) {}
  Status read(const SegmentLink& link, GSegmentAttrPart& attributes) const override {
    return m_store.find_attributes(link, m_level, attributes, m_manager);
  }

 private:
  QEntryStorage& m_store;
  uint32_t m_level;
  GMapDataManager* m_manager;
};

// Linked elements' attributes from the link tables of the process's cache:
// the table of the linked element's routing quad at the table's level.
class CachedAttributes final : public JunctionRecord::AttributeSource {
 public:
  CachedAttributes(const LinkTableCache::Table& table, uint32_t level, GMapDataManager* manager)
      : m_table(table), m_level(level), m_manager(manager) {}
  Status read(const SegmentLink& link, GSegmentAttrPart& attributes) const override {
    const uint32_t q = QEntryStorage::routing_qnr({link.segment.index_word | level_bit(m_level), link.segment.qnr});
    // The table in hand serves links within its own quad without another acquire.
    if (q == m_table.map.qnr()) return m_table.map.attributes().find(link.segment, attributes);
    const LinkTableCache::Table* other =
        LinkTableCache::process().acquire(m_manager, q, QEntryStorage::link_package(m_level));
    if (!other) return 1;
    // The status is kept in a local so that the acquired table is released on success and failure
    // alike, and only after the attributes have been read from it.
    const Status s = other->map.attributes().find(link.segment, attributes);
    LinkTableCache::release(other);
    return s;
  }

 private:
  const LinkTableCache::Table& m_table;
  uint32_t m_level;
  GMapDataManager* m_manager;
};

// One use of a shared table for as long as a vertex's edges are built: a
// quad loaded meanwhile may evict the one whose junction is being read.
struct TableHold {
  explicit TableHold(const LinkTableCache::Table* t) : table(t) { LinkTableCache::hold(t); }
  ~TableHold() { LinkTableCache::release(table); }
  // A copy would release the table a second time without a hold of its own, hence no copying.
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;
  const LinkTableCache::Table* table;
};

// A junction read for one vertex alone.
struct OwnRecord {
  OwnRecord() = default;
  ~OwnRecord() { JunctionRecord::destroy(record); }
  OwnRecord(const OwnRecord&) = delete;
  OwnRecord& operator=(const OwnRecord&) = delete;
  JunctionRecord* record = nullptr;
};

}  // namespace

// Reads the junction, refuses a vertex that may not be driven this way, then prepends edges to
// vertex.first_edge: a single end marker for a start or target element being reached, otherwise
// through paths or plain links, followed by level changes. An edge's cost covers the vertex being
// left, not the element entered, except on through paths, which bring their own length. False can
// come after some edges have been added, so the list is complete only on true.
bool QEntry::connect(Vertex& vertex, const ConnectRequest& request) {
  using namespace connect_flag;
  if (!links()) return false;
  note_use();
  const ElementId v = vertex.element();
  const ElementId v_segment = v.segment();
  const uint32_t bit = v.direction();
  const bool pedestrian = request.flags & kPedestrian;
  const bool backward = request.flags & kBackward;
  const bool is_start = request.flags & kStart;
  const bool is_target = request.flags & kTarget;
  // The junction: kept with a shared table, read here for an own one.
  const TableHold hold(m_shared);
  // Declared at function scope because the junction and attribute references below point into this
  // record until connect returns.
  OwnRecord own;
  const JunctionRecord* junction = nullptr;
  if (m_shared) {
    // An element of this quad stands at its local index among the table's
    // own segments.
    const uint16_t local = covered(v_segment);
    junction = m_shared->junctions.get(m_shared->map, v_segment, bit, CachedAttributes(*m_shared, m_level, m_manager),
                                       local == kNotCovered ? -1 : local);
  } else {
    junction = own.record = JunctionRecord::read(*links(), v_segment, bit, StoreAttributes(*m_store, m_level, m_manager));
  }
  if (!junction || junction->status != kOk) return false;
  const JunctionRecord& at = *junction;
  // The junction's own copy of the attributes is needed only when the caller supplied none.
  if (!request.attributes && !at.found) return false;
  const GSegmentAttrPart& va = request.attributes ? *request.attributes : at.attributes;
  if (pedestrian && m_level != 14) return false;
  if (!pedestrian) {
    // Direction is a mask: 1 admits a forward vertex with its bit set or a backward one with it
    // clear, 2 admits the other two cases, and 3 admits them all. The backward search swaps the
    // roles because it expands against the direction of travel.
    const uint8_t needed = ((!backward && bit) || (backward && !bit)) ? 1 : 2;
    if (!(va.direction & needed)) return false;
    // Each access bit closes one side of the segment except to a route that ends or begins there.
    // Forward, the bit for the vertex's own direction demands the target and the opposite bit
    // demands the start; backward swaps the two. With both bits set, only an element that is start
    // and target at once passes.
    if ((va.access & (1u << bit)) && !(backward ? is_start : is_target)) return false;
    if ((va.access & (1u << (1 - bit))) && !(backward ? is_target : is_start)) return false;
  }
  // The mark is set on the quad before any edge exists, so it shows that a vertex passed the entry
  // tests, not that its edges were completed.
  m_flags |= backward ? kConnectedBackward : kConnectedForward;
  const bool has_snapped = request.snapped_target.qnr != 0 || request.snapped_target.index_word != 0;
  // Remembers that the snapped target hangs directly on this junction; the check after the through
  // paths needs it.
  bool snapped_linked = false;
  if (!pedestrian && has_snapped)
    for (uint32_t i = 0; i < at.link_count; ++i)
      if (same_segment(at.links[i].link.segment, request.snapped_target)) snapped_linked = true;

  const ElementId predecessor = backward ? vertex.backward_predecessor : vertex.forward_predecessor;
  const bool from_origin = is_origin(predecessor);
  // Capped before narrowing: a length of 70000 becomes 65535, where a bare cast would wrap it to
  // 4464.
  const uint16_t full = static_cast<uint16_t>(std::min<uint32_t>(va.length, 0xFFFF));
  const uint16_t length = m_store->weight_override(v_segment.index_word, v.qnr, full, bit, from_origin, 0);
  vertex.speed = va.average_speed;
  vertex.end_qnr = va.end_qnr;
  vertex.length = length;
  const uint32_t v_package = v.package();
  const uint16_t road_class = edge_class(v_package, va.direction, va.flags);

  // Puts the new edge at the head of the list, so edges end up in reverse order of creation. The
  // flags copied are those of the element being left, which is what the option filters expect;
  // level changes carry none. Null means the store gave no edge.
  auto link_edge = [&](const ElementId& to, uint32_t cost, uint16_t kind, uint16_t cls) -> VertexEdge* {
    VertexEdge* e = m_store->new_edge(to);
    if (!e) return nullptr;
    e->cost = cost;
    e->kind = kind;
    e->road_class = cls;
    e->flags = kind == VertexEdge::kJunctionLink || kind == VertexEdge::kThroughPath ? va.flags : 0;
    e->next = vertex.first_edge;
    vertex.first_edge = e;
    return e;
  };

  // A start or target element not entered from an origin marker completes the search's way to it,
  // so its only edge leads to the end marker and no links or level changes follow. Entered from an
  // origin, it expands normally. If it is both start and target, the start marker wins.
  if (!from_origin && (is_start || is_target)) {
    const uint32_t end = is_start ? kStartEnd : kTargetEnd;
    const uint32_t cost = m_store->weight_override(v_segment.index_word, v.qnr, full, bit, false, 0);
    return link_edge({end | bit << 23, v.qnr}, cost, VertexEdge::kJunctionLink, road_class) != nullptr;
  }

  const bool no_averages = request.flags & kNoAverageSpeeds;
  bool path_applies = false, snapped_by_path = false;
  if (!backward && !pedestrian) {
    for (uint32_t p = 0; p < at.path_count; ++p) {
      const ThroughPath& path = at.paths[p].path;
      // The junction lists paths of all its approaches; only those beginning with this vertex
      // count.
      if (path.count < 2 || !same_segment(path.entries[0].segment, v_segment)) continue;
      const SegmentLink& last = path.entries[path.count - 1];
      if (last.segment.qnr == 0 || last.segment.index_word == 0 || !is_road_package(last.segment.package()) ||
          same_segment(last.segment, path.entries[0].segment))
        continue;
      // Set before the penalty test on purpose of order: a path ending on a penalised element
      // yields no edge, yet it still keeps the plain links below from being used.
      path_applies = true;
      if (contains(request.penalties, last.segment)) continue;
      if (has_snapped && same_segment(last.segment, request.snapped_target)) snapped_by_path = true;
      uint32_t cost = path.length;
      const GSegmentAttrPart& la = at.paths[p].last;
      if (at.paths[p].found && m_store->linked_entry(last, m_level, m_manager))
        cost += heading_penalty(v_package, la, last.end, request.heading) + ramp_penalty(la, road_class, no_averages);
      // Two entries are just the vertex and its successor, an ordinary junction link; from three
      // on there are elements in between that the edge must carry as vias.
      const bool long_path = path.count >= 3;
      uint32_t path_length = path.length;
      if (long_path) {
        // A start or target element on the path is driven only in part: its
        // partial weight replaces its full one (the difference is negative).
        for (uint32_t k = 0; k + 1 < path.count; ++k) {
          const SegmentLink& entry = path.entries[k];
          if (!same_segment(entry.segment, m_store->start_element()) &&
              !same_segment(entry.segment, m_store->target_element()))
            continue;
          const uint16_t fallback = static_cast<uint16_t>(std::min<uint32_t>(cost, 0xFFFF));
          const uint32_t dir = entry.end == 1 ? 0 : 1;
          const int32_t first = m_store->weight_override(entry.segment.index_word & kSegmentMask, entry.segment.qnr,
                                                         fallback, dir, false, 0);
          const int32_t second = m_store->weight_override(entry.segment.index_word & kSegmentMask,
                                                          entry.segment.qnr, fallback, dir, false, 1);
          // With a partial weight of 120 and a full one of 300, a cost of 900 becomes 720. The
          // path length gets the same correction but never the heading and ramp penalties. The
          // loop stops after the first start or target element it meets.
          cost = add_signed(cost, first - second);
          path_length = add_signed(path_length, first - second);
          break;
        }
      }
      VertexEdge* e = link_edge(entered(last, m_level), cost,
                                long_path ? VertexEdge::kThroughPath : VertexEdge::kJunctionLink, road_class);
      if (!e) return false;
      if (long_path) {
        e->path_length = static_cast<uint16_t>(std::min<uint32_t>(path_length, 0xFFFF));
        e->speed = va.average_speed;
        // The first and last entries are the vertex and the edge's destination, so a path of four
        // entries stores entries 1 and 2 as vias.
        for (uint32_t k = 1; k + 1 < path.count; ++k) {
          const SegmentLink& entry = path.entries[k];
          if (e->vias.push_back({entry.segment.index_word, entry.segment.qnr, entry.end}) == kGrowthFailed)
            return false;
        }
      }
    }
  }
  // The snapped target is linked here, but through paths govern the junction and no unpenalised
  // one ends on it, so the vertex is refused as a whole.
  if (snapped_linked && !snapped_by_path && path_applies) return false;

  // Backward: an approach whose through paths all end off the chain the
  // search came along may not be taken.
  GVector<ElementId> forbidden;
  // The chain holds the vertex and at most five elements after it, which bounds both ways of
  // filling the six-slot array.
  if (backward && !pedestrian && at.path_count > 0) {
    ElementId chain[6];
    uint32_t n = 0;
    chain[n++] = v;
    if (request.chain_source) {
      n += request.chain_source->backward_chain(vertex, chain + n, 5);
    } else {
      ElementId p = vertex.backward_predecessor;
      while (n < 6 && p.qnr != 0xFFFFFFFF && (p.index_word & 0xFFFF) != kTargetOrigin) {
        chain[n++] = p;
        // An element whose quad is not in the store still counts as part of the chain, but the
        // walk cannot go past it.
        const QEntry* e = m_store->find(p);
        if (!e) break;
        p = e->link_of(p);
      }
    }
    GVector<ElementId> allowed, disallowed;
    for (uint32_t k = 0; k < at.path_count; ++k) {
      const ThroughPath& path = at.paths[k].path;
      if (path.count == 0) continue;
      const ElementId first = path.entries[0].segment, last = path.entries[path.count - 1].segment;
      if (same_segment(first, last)) continue;
      bool on_chain = false;
      for (uint32_t c = 0; c < n; ++c) on_chain = on_chain || same_segment(chain[c], last);
      if ((on_chain ? allowed : disallowed).push_back(first) == kGrowthFailed) return false;
    }
    // Done only once every path is sorted, since one approach can begin several paths: if one of
    // them ends on the chain and another does not, the approach stays allowed.
    for (uint32_t k = 0; k < disallowed.size(); ++k)
      if (!contains(&allowed, disallowed[k]) && forbidden.push_back(disallowed[k]) == kGrowthFailed) return false;
  }

  // Through paths replace plain links for a forward vehicle. Pedestrian and backward vertices skip
  // the path loop and so come here, the backward ones with the forbidden list applied.
  if (!path_applies || backward) {
    uint32_t crossings[3] = {0, 0, 0};
    // Below a limit of 50 the count is spared because pedestrian_cost uses it only for limits
    // above 49 or 55, and counting may load another quad.
    if (pedestrian && va.speed_limit >= 50) count_crossings(va, v, crossings[0], crossings[1], crossings[2]);
    for (uint32_t i = 0; i < at.link_count; ++i) {
      const SegmentLink& x = at.links[i].link;
      const uint32_t x_package = x.segment.package();
      if (x.segment.qnr == 0 || (x.segment.index_word & kSegmentMask) == 0 || !is_road_package(x_package)) continue;
      if (contains(request.penalties, x.segment) || contains(&forbidden, x.segment)) continue;
      const GSegmentAttrPart& xa = at.links[i].attributes;
      // A linked element without readable attributes still gets its edge, but with a turn angle of
      // 0 and no heading or ramp penalty.
      const bool found = at.links[i].found && m_store->linked_entry(x, m_level, m_manager);
      const uint32_t angle = turn_angle(va, bit, found ? &xa : nullptr, x.end);
      uint32_t cost = length + kTurnCostPerOctant * angle;
      if (found) cost += heading_penalty(v_package, xa, x.end, request.heading);
      if (!is_start && !is_target && !pedestrian && ((va.flags | (found ? xa.flags : 0)) & kAttrFlagThroughDiscouraged))
        cost += kThroughTrafficPenalty;
      if (found) cost += ramp_penalty(xa, road_class, no_averages);
      if (pedestrian) {
        PedestrianTurn t;
        t.length = length;
        t.angle = angle;
        t.v_class = v_package - 53;
        t.x_class = x_package - 53;
        t.v = &va;
        t.x = found ? &xa : nullptr;
        t.v_link_count = at.link_count;
        t.dense = m_count > 100;
        for (uint32_t k = 0; k < 3; ++k) t.crossings[k] = crossings[k];
        // Replaces the sum built above, so pedestrians pay no heading, ramp or through-traffic
        // penalty.
        cost = pedestrian_cost(t);
      }
      if (!link_edge(entered(x, m_level), cost, VertexEdge::kJunctionLink, road_class)) return false;
    }
  }

  // A level change keeps the segment and direction and costs 0, because the length is charged when
  // the vertex on the other level is left.
  if (va.coarser) {
    const uint32_t coarser = m_level == 14 ? kLevel13Bit : m_level == 13 ? kLevel12Bit : 0;
    if (!link_edge({v_segment.index_word | bit << 23 | coarser, v.qnr}, 0, VertexEdge::kClimb, 0)) return false;
  }
  if (m_level < 14) {
    // Level 12 descends to 13, and level 13 to 14, whose id carries no level bit.
    const uint32_t finer = m_level == 12 ? kLevel13Bit : 0;
    if (!link_edge({v_segment.index_word | bit << 23 | finer, v.qnr}, 0, VertexEdge::kDescend, 0)) return false;
  }
  return true;
}

// Counts link roads at the near junction in a and at the far one in b, both only if the element is
// not a link road itself; c gathers minor or flagged roads from both ends. False leaves all three
// at 0.
bool QEntry::count_crossings(const GSegmentAttrPart& attributes, const ElementId& element, uint32_t& a, uint32_t& b,
                             uint32_t& c) {
  a = b = c = 0;
  if (!links()) return false;
  const ElementId segment = element.segment();
  const uint32_t bit = element.direction();
  const uint32_t level_bits = level_bit(m_level);
  GSegmentAttr here;
  if (links()->get_links(segment, bit, here, false) != kOk) return false;
  // The other junction: the start lies in the element's own quad, the end
  // in its end quad.
  const ElementId other_quad{level_bits, bit ? element.qnr : attributes.end_qnr};
  QEntry* other = m_manager ? m_store->get(other_quad, m_manager) : m_store->find(other_quad);
  if (other && m_manager) other->load(m_manager, QEntryStorage::link_package(m_level));
  GSegmentAttr there;
  const bool has_other = other && other->links() && other->links()->get_links(segment, 1 - bit, there, false) == kOk;
  const bool v_link = attributes.flags & kAttrFlagLink;
  auto count = [&](const GSegmentAttr& junction, uint32_t& links_met) {
    for (uint32_t i = 0; i < junction.link_count; ++i) {
      const SegmentLink& x = junction.links[i];
      const uint32_t p = x.segment.package();
      // Tested before the attributes are read, so an unreadable element still counts by its
      // package; a readable one can add 2 to c, once here and once for its flags.
      if (p != 53 && p != 54) ++c;
      GSegmentAttrPart xa;
      if (m_store->find_attributes(x, m_level, xa, m_manager) != kOk) continue;
      if ((xa.flags & kAttrFlagLink) && !v_link) ++links_met;
      if ((attributes.flags | xa.flags) & (kAttrFlag100 | 0x0200)) ++c;
    }
  };
  count(here, a);
  if (has_other) count(there, b);
  return true;
}

}  // namespace zcore
