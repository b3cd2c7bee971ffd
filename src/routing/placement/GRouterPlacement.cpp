// Start and target placement: the nearest elements of the two points, the
// snapping of an element that cannot be driven onto one nearby, the case
// of both on one element, and the partial lengths of the first and last
// elements.
#include <new>

#include "common/geometry/GPolyline.h"
#include "common/geometry/PolylineGeometry.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/costs/RouterOptions.h"
#include "routing/router/GRouter.h"

namespace zcore {
namespace {

constexpr uint32_t kLinkPackage = 69;
constexpr uint32_t kChainLimit = 25;
// Either target walk reaching 50 elements taken from its queue ends both walks.
constexpr uint32_t kTargetHandOuts = 50;
// The start's breadth-first walk stops after this many elements, so a
// network of elements none can drive cannot keep it going.
constexpr uint32_t kStartWalkLimit = 4096;

// The element a traveller leaving a junction onto a link drives: towards
// its end (bit 23) unless the link touches the junction with its end.
ElementId entered(const SegmentLink& link) {
  return {link.segment.index_word | (link.end == 1 ? 0 : kDirectionBit), link.segment.qnr};
}

// Direction 3 leaves both ways open and 0 closes both; the two low access bits can each close one
// way on top of that.
bool refused(const GSegmentAttrPart& a, uint32_t bit) {
  if (a.direction == 0 || (a.direction == 1 && bit) || (a.direction == 2 && !bit)) return true;
  return ((a.access & 1) && !bit) || ((a.access & 2) && bit);
}

// A table of elements seen, keyed by the full index word.
struct Seen {
  struct Mark : SimpleHashTable::Entry, HeapEntry {
    explicit Mark(const ElementId& e) : Entry(e.index_word, e.qnr) {}
  };
  Seen() : table(1024) {}
  bool has(const ElementId& e) const { return table.find({e.index_word, e.qnr}) != nullptr; }
  // True when new (and now seen).
  bool add(const ElementId& e) {
    if (has(e)) return false;
    // If the allocation fails the element still counts as new but is not remembered, so a walk may
    // meet it again; the hand-out limits of the walks still end them.
    if (auto* m = new (std::nothrow) Mark(e)) table.insert(m);
    return true;
  }
  SimpleHashTable table;
};

}  // namespace

// Gives the tables back and empties the slots, so a pointer obtained from link_map must not be
// kept across this call.
void GRouter::release_link_maps() {
  for (const LinkTableCache::Table*& t : m_link_maps) {
    LinkTableCache::release(t);
    t = nullptr;
  }
}

// A small round-robin cache of junction tables. A miss replaces the slot whose turn it is, and
// hits do not postpone that, so a returned pointer is for immediate use: kLinkMaps further misses
// release its table. A tile that fails to load leaves a null slot and is tried again on the next
// request.
const GSegIdMap* GRouter::link_map(uint32_t qnr) {
  for (const LinkTableCache::Table* t : m_link_maps)
    if (t && t->map.qnr() == qnr) return &t->map;
  const LinkTableCache::Table*& slot = m_link_maps[m_next_link_map];
  m_next_link_map = (m_next_link_map + 1) % kLinkMaps;
  LinkTableCache::release(slot);
  slot = LinkTableCache::process().acquire(m_manager, qnr, kLinkPackage);
  return slot ? &slot->map : nullptr;
}

Status GRouter::read_attributes(const ElementId& element, GSegmentAttr& attr) {
  const GSegIdMap* own = link_map(element.qnr);
  if (!own) return 1;
  return own->attributes().find(element.segment(), attr);
}

// Collects the links at the junction the element leads to. Without the direction bit that is end
// 0, found in the element's own tile; with it, end 1, whose junction is looked up in the tile
// end_qnr.
Status GRouter::load_links(const ElementId& element, State& state, bool with_paths) {
  const ElementId id = element.segment();
  if (!element.direction()) {
    const GSegIdMap* own = link_map(id.qnr);
    return own ? own->get_links(id, 0, state, with_paths) : 1;
  }
  // The attributes come first because end_qnr, which selects the second table, is read from them.
  if (const Status s = read_attributes(id, state); s != kOk) return s;
  const GSegIdMap* end = link_map(state.end_qnr);
  return end ? end->get_links(id, 1, state, with_paths) : 1;
}

// Returns 0 for a usable element, 1 when its data cannot be loaded and 2 when travel is refused.
// After 2 the state still holds the links, and snap_endpoint walks on from them.
uint32_t GRouter::is_usable(const ElementId& element, State& state) {
  if (load_links(element, state, false) != kOk) return 1;
  return refused(state, element.direction()) ? 2 : 0;
}

// Follows the element from junction to junction while there is a single way on, appending each
// element passed. Returns 0 at a junction with a real choice, 1 on a failed load, failed growth or
// an exhausted chain limit, 2 on meeting a refused element, and 3 where nothing leads on. After 3
// the chain keeps what was gathered, so the caller has to discard it.
uint32_t GRouter::follow_chain(const ElementId& element, GVector<ElementId>& chain, State& state) {
  ElementId e = element;
  GSegmentAttr other;
  GVector<uint8_t> mark;  // 0 none, 1 leaving, 2 path-allowed, 3 restricted
  while (chain.size() < kChainLimit) {
    if (load_links(e, state, true) != kOk) {
      chain.clear();
      return 1;
    }
    if (refused(state, e.direction())) {
      chain.clear();
      return 2;
    }
    if (state.link_count == 0) return 3;
    if (mark.resize(state.link_count, 0) != 0) return 1;
    for (uint32_t i = 0; i < state.link_count; ++i) {
      const SegmentLink& l = state.links[i];
      mark[i] = 0;
      // Stricter than refused: a link with any access bit set is out, even if that bit would close
      // only the other way.
      if (read_attributes(l.segment, other) == kOk && other.access == 0 &&
          (other.direction == 3 || (other.direction == 1 && l.end == 1) || (other.direction == 2 && l.end == 0)))
        mark[i] = 1;
    }
    // A through path between a link and e admits the link even if its attributes ruled it out,
    // while a path from the link to elsewhere demotes a leaving link to 3. A 3 can still rise to 2
    // but a 2 is never lowered, so the order of the paths does not matter.
    for (uint32_t p = 0; p < state.path_count; ++p) {
      const ThroughPath& path = state.paths[p];
      if (path.count == 0 || same_segment(path.entries[0].segment, path.entries[path.count - 1].segment)) continue;
      for (uint32_t i = 0; i < state.link_count; ++i) {
        if (!same_segment(state.links[i].segment, path.entries[0].segment)) continue;
        if (same_segment(path.entries[path.count - 1].segment, e)) mark[i] = 2;
        else if (mark[i] == 1) mark[i] = 3;
        break;
      }
    }
    uint32_t k = 0, next = 0;
    for (uint32_t i = 0; i < state.link_count; ++i) {
      if (mark[i] == 1 || mark[i] == 2) {
        if (k++ == 0) next = i;
      }
    }
    if (k == 0) return 3;
    if (chain.push_back(e) == kGrowthFailed) return 1;
    // With three links, two qualifying ones are a real choice and end the chain here, one is
    // simply followed, and three lead to the closer look below.
    if (k > 1 && k != state.link_count) return 0;
    SegmentLink u = state.links[next];
    if (k > 1) {
      // Every link qualifies: look one junction further.
      uint32_t ways_on = 0, dead_ends = 0, read = 0;
      for (uint32_t i = 0; i < state.link_count; ++i) {
        const SegmentLink& l = state.links[i];
        // The links are loaded into other, because state.links is still being iterated.
        if (load_links(entered(l), other, false) != kOk) continue;
        ++read;
        // The start element counts as a way on even without links; place_endpoints stores it
        // before snapping the target for this test.
        if (other.link_count > 0 || same_segment(l.segment, m_start_element)) {
          if (ways_on++ == 0) u = l;
        } else {
          ++dead_ends;
        }
      }
      // Where each link that could be read is a dead end, the empty chain with result 0 stops the
      // caller's walk and offers it nothing to snap to from this side.
      if (read > 0 && dead_ends == read) {
        chain.clear();
        return 0;
      }
      if (ways_on != 1) return 0;
    }
    e = entered(u);
  }
  // Reaching the limit without a real choice is treated like a failed load, and the chain is
  // dropped.
  chain.clear();
  return 1;
}

// For the start, a breadth-first walk from both directions of the element takes the first usable
// one, so fewer junctions crossed wins; false means none was found. For the target the result is
// always true, and the element stays as it was when no chain is accepted.
bool GRouter::snap_endpoint(ElementId& element, bool is_start) {
  Seen seen;
  if (is_start) {
    GVector<ElementId> queue;
    if (queue.push_back(element.segment()) == kGrowthFailed ||
        queue.push_back({element.index_word | kDirectionBit, element.qnr}) == kGrowthFailed)
      return false;
    seen.add(queue[0]);
    seen.add(queue[1]);
    State state;
    for (uint32_t i = 0; i < queue.size() && i < kStartWalkLimit; ++i) {
      const ElementId x = queue[i];
      const uint32_t usable = is_usable(x, state);
      // A failed load leaves no links to rely on, so the walk does not go on from this element; a
      // refused one is expanded below.
      if (usable == 1) continue;
      if (usable == 0) {
        element = x.segment();
        return true;
      }
      for (uint32_t l = 0; l < state.link_count; ++l) {
        const ElementId next = entered(state.links[l]);
        if (seen.add(next) && queue.push_back(next) == kGrowthFailed) return false;
      }
    }
    return false;
  }

  // The target: a forward and a reverse walk, each following chains.
  GVector<ElementId> fq, rq, fchain, rchain;
  uint32_t fi = 0, ri = 0;
  fq.push_back(element.segment());
  rq.push_back({element.index_word | kDirectionBit, element.qnr});
  seen.add(element.segment());
  State frec, rrec;
  // Like frec and rrec, these keep their last values once a side's queue is empty, so the steps
  // below also judge a side that took nothing in this round. The initial 1 stands for a side that
  // has not been read.
  uint32_t fread = 1, rread = 1, fres = 1, rres = 1;
  // Needs a record with at least one link, which both callers check. It queues without asking
  // seen, so repeats are possible and the hand-out limit is what bounds them.
  auto push_first_on_both = [&](const State& rec) {
    const ElementId l = rec.links[0].segment;
    fq.push_back(l);
    rq.push_back({l.index_word | kDirectionBit, l.qnr});
    seen.add(l);
  };
  auto push_new_links = [&](const State& rec, GVector<ElementId>& q) {
    for (uint32_t l = 0; l < rec.link_count; ++l) {
      const ElementId next = entered(rec.links[l]);
      if (seen.add(next)) q.push_back(next);
    }
  };
  for (;;) {
    // 1
    if ((fi >= fq.size() && ri >= rq.size()) || fi >= kTargetHandOuts || ri >= kTargetHandOuts) break;
    // 2
    if (fi < fq.size()) {
      const ElementId x = fq[fi++];
      fread = is_usable(x, frec);
      if (fread == 0) {
        fchain.clear();
        fres = follow_chain(x, fchain, frec);
      }
    }
    if (ri < rq.size()) {
      const ElementId x = rq[ri++];
      rread = is_usable(x, rrec);
      if (rread == 0) {
        rchain.clear();
        rres = follow_chain(x, rchain, rrec);
      }
    }
    // 3
    if (fres == 3) fchain.clear();
    if (rres == 3) rchain.clear();
    int step;
    // Apart from the two cases that queue one link on both sides and start a new round, these
    // steps queue the forward links only if the forward element or its chain was refused. For
    // example, fread 0, fres 2 and a reverse record with three links go from step 5 to 7 and on to
    // 8.
    if (frec.link_count == 0 && rread == 2) {  // 4
      if (rrec.link_count > 0) {
        push_first_on_both(rrec);
        continue;
      }
      step = 6;
    } else if (rrec.link_count > 0) {  // 5
      step = fread == 2 ? 8 : 7;
    } else {
      step = 6;
    }
    if (step == 6) {
      if (fread != 2) {
        step = 7;
      } else if (frec.link_count == 0) {
        step = 8;
      } else {
        push_first_on_both(frec);
        continue;
      }
    }
    if (step == 7) step = fres != 2 ? 9 : 8;
    // After a refused chain frec describes the element that was refused, not the one handed out,
    // so the walk resumes from the far end of the chain.
    if (step == 8) push_new_links(frec, fq);  // 8
    if (rread == 2 || rres == 2) push_new_links(rrec, rq);  // 9
    // 10
    if ((fi >= fq.size() && ri >= rq.size()) || fres == 0 || rres == 0) break;
  }
  m_snapping_path.clear();
  // With chains on both sides the forward walk's element is enough and no snapping path is kept.
  // Otherwise the side that ended with 0 supplies the path: for a chain A, B, C the target becomes
  // A without its direction and the pair C with it. A path of one element is cleared again.
  if (!fchain.empty() && !rchain.empty()) {
    element = fchain[0].segment();
  } else if (fres == 0 && !fchain.empty()) {
    for (uint32_t i = 0; i < fchain.size(); ++i) m_snapping_path.push_back(fchain[i]);
  } else if (rres == 0 && !rchain.empty()) {
    for (uint32_t i = 0; i < rchain.size(); ++i) m_snapping_path.push_back(rchain[i]);
  }
  if (!m_snapping_path.empty()) {
    element = m_snapping_path[0].segment();
    if (m_snapping_path.size() > 1) m_snapped_target_pair = m_snapping_path[m_snapping_path.size() - 1];
    else m_snapping_path.clear();
  }
  return true;
}

// Writes length only on success, so callers preset it to 0. A polyline of one point yields 0 for
// both ways of measuring.
bool GRouter::project_on_element(const ElementId& element, const PackedGeoCoordinate& point, bool to_end,
                                 uint32_t& length) {
  if (!m_geometry) return false;
  GPolyline points;
  if (m_geometry->get_points(element.segment(), points, nullptr) != kOk || points.size() == 0) return false;
  if (points.size() == 1) {
    length = 0;
    return true;
  }
  PackedGeoCoordinate nearest;
  uint16_t k = 0;
  uint32_t dist = 0;
  if (!nearest_point_on_polyline(point, points, nearest, k, dist)) return false;
  length = to_end ? points.length_from(nearest, k) : points.length_to(nearest, k);
  return true;
}

// Returns kGoOn when a search is still needed and kOk when start and target are joined on their
// common element, with the status bits already set.
Status GRouter::check_same_element() {
  if (!same_segment(m_start_element, m_target_element)) return kGoOn;
  GSegmentAttr attr;
  if (read_attributes(m_start_element, attr) != kOk) {
    m_status |= route_status::kStartNotPlaced;
    return kStartNotPlaceable;
  }
  if (attr.direction != 3 && !m_pedestrian) {
    uint32_t a = 0, b = 0;
    project_on_element(m_start_element, m_start_point, false, a);
    project_on_element(m_start_element, m_target_point, false, b);
    // With a = 120 and b = 300 only direction 1 lets the route run straight along the element;
    // with a = 300 and b = 120 only direction 2 does. Equal lengths are handled like the second
    // case.
    if (attr.direction != (a < b ? 1 : 2)) {
      // The route has to leave the element and come back to it, so the search runs without the
      // corridor and bidirectional options, and m_loop_order records which point comes first along
      // the geometry.
      m_options &= static_cast<uint16_t>(~(router_option::kCorridor | router_option::kBidirectional));
      m_loop_order = a >= b ? 1 : 0;
      m_loop_flag = 1;
      return kGoOn;
    }
  }
  m_status |= route_status::kStarted | route_status::kFound | route_status::kSameElement;
  return kOk;
}

void GRouter::set_partial_lengths() {
  m_start_slot_bits = 0;
  m_target_slot_bits = 0;
  m_store.set_end_elements(m_start_element, m_target_element);
  auto one = [&](const ElementId& e, const PackedGeoCoordinate& p, PackedGeoCoordinate& projected) {
    uint32_t to_end = 0, from_first = 0;
    if (!project_on_element(e, p, true, to_end) || !project_on_element(e, p, false, from_first)) return;
    GPolyline points;
    if (m_geometry && m_geometry->get_points(e, points, nullptr) == kOk && points.size() >= 2) {
      uint16_t k = 0;
      uint32_t dist = 0;
      nearest_point_on_polyline(p, points, projected, k, dist);
    }
    GSegmentAttr attr;
    if (read_attributes(e, attr) != kOk) return;
    const uint64_t sum = static_cast<uint64_t>(to_end) + from_first;
    const uint32_t l = attr.length;
    // Scales a length measured on the geometry to the attribute length: 30 to the end and 90 from
    // the first point on a length of 200 give 30 * 200 / 120 = 50 and 150. The product is formed
    // in 64 bits, and geometry without extent gets the full length.
    const auto part = [&](uint32_t s) {
      return static_cast<uint16_t>(sum == 0 ? l : static_cast<uint64_t>(s) * l / sum);
    };
    m_store.set_weight_override(e.segment(), part(to_end), static_cast<uint16_t>(l));
    m_store.set_weight_override({e.index_word | kDirectionBit, e.qnr}, part(from_first), static_cast<uint16_t>(l));
  };
  one(m_start_element, m_start_point, m_projected_start);
  // On a reroute the target is the last element of the previous route and gets no partial length.
  if (!m_reroute) one(m_target_element, m_target_point, m_projected_target);
}

Status GRouter::place_endpoints(const ElementId* start_element, const ElementId* target_element,
                                uint32_t start_parameter, bool reroute) {
  ElementId s, t;
  m_start_parameter = start_parameter;
  m_start_direction = 3;
  if (start_element) {
    s = *start_element;
    if (start_parameter != 0) {
      GStreetAttrReader attributes(m_manager);
      if (attributes.load(s.qnr) != kOk) {
        m_status |= route_status::kStartNotPlaced;
        return kStartNotPlaceable;
      }
      GSegmentAttrPart attr;
      if (attributes.find(s.segment(), attr) == kOk) m_start_direction = attr.direction;
    }
  } else if (find_nearest_road_element(m_manager, m_start_point, 0x1FF, s, nullptr, nullptr) != kOk ||
             (!m_pedestrian && !snap_endpoint(s, true))) {
    m_status |= route_status::kStartNotPlaced;
    return kStartNotPlaceable;
  }
  // Points under 1 m apart are not rerouted: the route ends where it starts.
  m_reroute = reroute && !m_previous_route.empty() && m_straight_m >= 1 ? 1 : 0;
  if (m_reroute) {
    t = m_previous_route[m_previous_route.size() - 1].element;
    delete m_visited[1];
    m_visited[1] = nullptr;
  } else if (target_element) {
    t = *target_element;
  } else {
    if (find_nearest_road_element(m_manager, m_target_point, 0x1FF, t, nullptr, nullptr) != kOk) {
      m_status |= route_status::kTargetNotPlaced;
      return kTargetNotPlaceable;
    }
    m_start_element = s.segment();  // the target's chains know the start
    // The result needs no check: the target branch returns true in any case and leaves t alone if
    // it finds nothing better.
    if (!m_pedestrian) snap_endpoint(t, false);
  }
  // Pedestrian endpoints are not snapped, so an endpoint on a package 53 element fails the
  // placement instead of moving to a neighbour.
  if (m_pedestrian && s.package() == 53) {
    m_status |= route_status::kStartNotPlaced;
    return kStartNotPlaceable;
  }
  if (m_pedestrian && t.package() == 53) {
    m_status |= route_status::kTargetNotPlaced;
    return kTargetNotPlaceable;
  }
  set_endpoints(s, t);
  // The check compares the stored endpoints, so set_endpoints has to run first. Both of its good
  // outcomes become kOk here; kSameElement in m_status tells a finished route from one still to be
  // searched.
  const Status same = check_same_element();
  return same == kGoOn ? kOk : same;
}

// Returns how many entries of out were filled. The start parameter narrows the choice only if the
// element is open both ways (direction 3): 1 gives the element with the direction bit, 2 the one
// without, and another non-zero value gives none.
uint32_t GRouter::start_origin_elements(ElementId out[2]) const {
  const ElementId forward{m_start_element.index_word | kDirectionBit, m_start_element.qnr};
  if (m_start_parameter == 0 || m_start_direction != 3) {
    out[0] = forward;
    out[1] = m_start_element;
    return 2;
  }
  if (m_start_parameter == 1) out[0] = forward;
  else if (m_start_parameter == 2) out[0] = m_start_element;
  else return 0;
  return 1;
}

Status GRouter::set_previous_route(const GVector<PreviousRouteRecord>& route) {
  // Cleared before the copy, so the argument must not be m_previous_route itself.
  m_previous_route.clear();
  return m_previous_route.insert(0, route.size(), route.data()) == kGrowthFailed ? kOutOfMemory : kOk;
}

}  // namespace zcore
