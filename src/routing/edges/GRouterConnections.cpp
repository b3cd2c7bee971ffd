// The router's side of a vertex's edges: finding the quad that holds its
// junction, the corridor's far-quad rule and the flag word of connect.
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/costs/RouterOptions.h"
#include "routing/edges/ConnectRequest.h"
#include "routing/router/GRouter.h"

namespace zcore {

// Picks the quad that holds the junction the vertex heads for and leaves the edge building to that
// quad's connect. A virtual index succeeds at once with no edges added. False means that a quad or
// the attributes could not be had, or that the vertex was refused.
bool GRouter::build_connections(Vertex* vertex, uint32_t direction) {
  if (!vertex) return false;
  const ElementId v = vertex->element();
  if (QEntry::is_virtual_index(v.index_word)) return true;
  QEntry* q = m_store.get(v, m_manager);
  if (!q || !q->load(m_manager, QEntryStorage::link_package(q->level()))) return false;
  // Its local index is also its attribute position in its own quad.
  const uint16_t local = q->local_index(v);
  if (local == QEntry::kNotCovered) return false;
  const bool is_start = same_segment(v, m_start_element);
  const bool is_target = same_segment(v, m_target_element);
  GSegmentAttrPart attributes;
  ConnectRequest request;
  if (v.direction()) {
    // With the direction bit set, the junction lies at the segment's end, whose quad is known only
    // from these attributes, so they are read before q is switched.
    if (!q->links() || q->links()->attributes().find(v.segment(), attributes, local) != kOk) return false;
    request.attributes = &attributes;
    const ElementId at_end{v.index_word, attributes.end_qnr};
    const uint32_t end_quad = QEntryStorage::routing_qnr(at_end);
    if (end_quad != q->qnr()) {
      // In corridor mode a far end quad needs a distance entry; the start and target elements are
      // exempt.
      if (m_corridor_mode && is_far(end_quad) && !is_start && !is_target && !find_quad_dist(end_quad)) return false;
      q = m_store.get(at_end, m_manager);
      if (!q || !q->load(m_manager, QEntryStorage::link_package(q->level()))) return false;
    }
  }
  using namespace connect_flag;
  request.flags = kTurnCosts;
  if (is_target) request.flags |= kTarget;
  if (is_start) request.flags |= kStart;
  if (m_options & router_option::kPedestrian) request.flags |= kPedestrian;
  if (direction) request.flags |= kBackward;
  // Average speeds need both the option and time mode, so distance mode sets this flag although
  // kAlwaysOn includes the option.
  if (!((m_options & router_option::kAverageSpeeds) && m_time_mode)) request.flags |= kNoAverageSpeeds;
  request.penalties = &m_penalties;
  request.snapped_target = m_snapped_target_pair;
  request.heading = m_heading;
  if (direction) request.chain_source = this;
  return q->connect(*vertex, request);
}

// Writes at most room elements, nearest first, and returns their number. An unset link or the
// target origin ends the walk unwritten; a virtual element is written and then ends it.
uint32_t GRouter::backward_chain(const Vertex& vertex, ElementId* out, uint32_t room) const {
  uint32_t n = 0;
  ElementId p = vertex.backward_predecessor;
  while (n < room && p.qnr != 0xFFFFFFFF && !p.is_none() && (p.index_word & 0xFFFF) != kTargetOrigin) {
    out[n++] = p;
    if (QEntry::is_virtual_index(p.index_word)) break;
    const auto* side =
        m_backward_side ? static_cast<const bidirFromEntry*>(m_backward_side->find({p.index_word, p.qnr})) : nullptr;
    if (side) {
      p = side->predecessor;
    } else if (is_closed(p, 1)) {
      p = predecessor(p, 1);
    } else {
      break;
    }
  }
  return n;
}

Status GRouter::set_penalties(const GVector<ElementId>& penalties) {
  m_penalties.clear();
  m_penalised_quads.clear();
  for (uint32_t i = 0; i < penalties.size(); ++i) {
    const ElementId e = penalties[i].segment();
    if (m_penalties.push_back(e) == kGrowthFailed) return kOutOfMemory;
    const uint32_t p = e.package();
    // Elements of these packages also record their level-14 quad; no check for repeats is made.
    if ((p >= 53 && p <= 55) || p == 62) {
      if (m_penalised_quads.push_back(qnr_to_level(e.qnr, 14)) == kGrowthFailed) return kOutOfMemory;
    }
  }
  return kOk;
}

const GRouter::QDist* GRouter::find_quad_dist(uint32_t routing_qnr) const {
  return m_quads ? static_cast<const QDist*>(m_quads->find({routing_qnr, 0})) : nullptr;
}

}  // namespace zcore
