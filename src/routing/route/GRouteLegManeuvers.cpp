// The maneuver iteration of a leg over its node chain.
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace zcore {

namespace {

// The lengths of the nodes after `from` up to (without) `to`.
uint32_t lengths_between(const GRouteNode* from, const GRouteNode* to) {
  uint32_t metres = 0;
  for (const GRouteNode* n = from->next_node(); n && n != to; n = n->next_node()) metres += n->length;
  return metres;
}

}  // namespace

bool GRouteLeg::next_maneuver(GRouteNode*& node, uint32_t& distance) {
  node = nullptr;
  distance = 0;
  if (!m_first) return false;
  GRouteNode* candidate = m_first;
  uint32_t metres = 0;
  if (m_maneuver_nodes.empty()) {
    // The departure, not classified.
  } else if (m_maneuver_nodes.size() == 1) {
    metres = m_first->length;
  } else {
    GRouteNode* last = m_maneuver_nodes.back();
    if (last == m_last) return false;
    candidate = last->next_maneuver_node();
    if (!candidate) return false;
    // The nodes a maneuver took into its stretch count toward the next one.
    metres = lengths_between(last, candidate) + candidate->length;
  }
  if (!m_maneuver_nodes.empty()) {
    while (!candidate->classify()) {
      GRouteNode* m = candidate->next_maneuver_node();
      if (!m) return false;
      metres += lengths_between(candidate, m) + m->length;
      candidate = m;
    }
  }
  if (m_maneuver_nodes.push_back(candidate) != 0) return false;
  if (m_maneuver_distances.push_back(metres) != 0) {
    m_maneuver_nodes.resize(m_maneuver_nodes.size() - 1);
    return false;
  }
  node = candidate;
  distance = metres;
  return true;
}

}  // namespace zcore
