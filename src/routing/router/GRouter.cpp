/*
 * Sets up a route search and supplies its vertices. A prepare call drops the previous search's
 * vertices and tables, derives the modes from the effective options and makes fresh tables; vias
 * and endpoints then add the geometry the estimates and the corridor test read. From there
 * open_vertex is the entry point: it finds or creates an element's vertex in the visited table of
 * its direction, takes distances from a quad entry shared by both directions, and weights the
 * result. Vertices belong to the graph store, quad entries to their table.
 */
#include "routing/router/GRouter.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/geometry/Qnr.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/costs/CostTables.h"
#include "routing/costs/Heuristic.h"
#include "routing/costs/RouteProfile.h"
#include "routing/costs/RouterOptions.h"
#include "routing/speeds/SpeedPatternCache.h"

namespace zcore {
namespace {

std::atomic<uint32_t> g_routers{0};

constexpr uint32_t kTableBuckets = 1024;

// With owning set, the table is told to own its entries, as for the quads and through paths. The
// visited tables are made without it because their vertices go back to the graph store.
SimpleHashTable* new_table(bool owning) {
  auto* t = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
  if (!t) return nullptr;
  t->init(kTableBuckets);
  t->set_owns_entries(owning);
  return t;
}

uint32_t package_of(const ElementId& e) { return e.index_word >> 24; }

// Subtracts the smaller from the larger, since an unsigned 3 - 5 would wrap instead of giving 2.
uint32_t abs_diff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Either allocation may fail and leave null; open_vertex and speed_factors test for that and go on
// without points or patterns.
GRouter::GRouter(GMapDataManager* manager) : m_manager(manager) {
  m_geometry = new (std::nothrow) GSegmentGeometryReader(manager);
  m_speed_patterns = new (std::nothrow) SpeedPatternCache(manager, 50);
  ++g_routers;
}

GRouter::~GRouter() {
  release_search();
  // Must come before the visited tables are deleted: they are the way to reach the vertices that
  // go back to the store.
  release_vertices();
  release_link_maps();
  for (auto*& t : m_visited) delete t;
  delete m_quads;
  m_last_quad = nullptr;
  delete m_through_paths;
  delete m_previous_table;
  delete m_forward_side;
  delete m_backward_side;
  delete m_cost_side;
  delete m_walk_states;
  delete m_via_links;
  for (auto*& h : m_open) delete h;
  for (auto*& h : m_deferred) delete h;
  delete m_speed_patterns;
  delete m_geometry;
  --g_routers;
}

void GRouter::init_cost_tables() { zcore::init_cost_tables(); }

uint32_t GRouter::router_count() { return g_routers.load(); }

void GRouter::release_vertices() {
  for (SimpleHashTable* t : m_visited) {
    if (!t) continue;
    SimpleHashTable::Iterator it;
    while (SimpleHashTable::Entry* e = t->next(it)) {
      // The entry leaves the table before its memory returns to the store, so the table never
      // points at a released vertex.
      t->remove(e->key());
      m_store.release_vertex(static_cast<Vertex*>(e));
    }
  }
}

Status GRouter::prepare(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target, uint16_t options) {
  init_cost_tables();
  release_vertices();
  m_start_point = start;
  m_target_point = target;
  m_candidates.clear();
  m_status = 0;
  // A trivial route settles nothing; no count of a search before stays.
  m_settled_count = 0;
  m_snapping_path.clear();
  m_snapped_target_pair = {0, 0};
  // Later steps read the effective options, which may differ from the argument.
  m_options = effective_options(options);
  m_pedestrian = (m_options & router_option::kPedestrian) ? 1 : 0;
  m_profile = route_profile(start, target);
  m_straight_m = distance_m(start, target);
  m_heading = static_cast<int8_t>(heading_octant(start, target));
  // This return comes before the tables are replaced, so the old ones stay, with the visited
  // tables already emptied.
  if (m_pedestrian && m_straight_m > kPedestrianLimit) {
    m_status = route_status::kPedestrianTooFar;
    return route_status::kPedestrianTooFar;
  }
  m_time_mode = time_mode_for(m_options, m_straight_m) ? 1 : 0;
  if (m_straight_m < 1) m_reroute = 0;
  m_loop_flag = 0;
  m_loop_order = 0;
  m_corridor_mode = 0;
  // Both directions are cleared, so without the bidirectional option the backward table stays null
  // and open_vertex refuses direction 1.
  for (uint32_t d = 0; d < 2; ++d) {
    delete m_visited[d];
    m_visited[d] = nullptr;
  }
  delete m_quads;
  // The remembered entry belonged to the table just deleted; kept, it would dangle and quad_dist
  // would read it.
  m_last_quad = nullptr;
  delete m_through_paths;
  m_visited[0] = new_table(false);
  m_quads = new_table(true);
  m_through_paths = new_table(true);
  if (m_options & router_option::kBidirectional) m_visited[1] = new_table(false);
  if (!m_visited[0] || !m_quads || !m_through_paths ||
      ((m_options & router_option::kBidirectional) && !m_visited[1]))
    return kOutOfMemory;
  return m_store.init();
}

void GRouter::set_corridor(bool on, uint32_t start_radius, uint32_t target_radius) {
  m_corridor_mode = on ? 1 : 0;
  m_corridor_start_radius = start_radius;
  m_corridor_target_radius = target_radius;
}

// Measures from the start point to each via's nearest point on the straight line, so prepare must
// have set both points. An insertion sort keeps the distances and vias in step: distances 500,
// 200, 500 become 200, 500, 500, with the first 500 still ahead of the second.
Status GRouter::set_vias(const GVector<PackedGeoCoordinate>& vias) {
  m_vias.clear();
  GVector<uint32_t> along;
  for (uint32_t i = 0; i < vias.size(); ++i) {
    const uint32_t d = distance_m(m_start_point, nearest_point_on_segment(vias[i], m_start_point, m_target_point));
    uint32_t at = 0;
    while (at < along.size() && along[at] <= d) ++at;
    if (along.insert(at, 1, d) == kGrowthFailed || m_vias.insert(at, 1, vias[i]) == kGrowthFailed)
      return kOutOfMemory;
  }
  return kOk;
}

// The columns and rows split here are what is_far compares against, so this must run before a
// corridor test counts.
void GRouter::set_endpoints(const ElementId& start, const ElementId& target) {
  m_start_element = start.segment();
  m_target_element = target.segment();
  m_start_quad = qnr_to_level(start.qnr, 14);
  m_target_quad = qnr_to_level(target.qnr, 14);
  qnr_split(m_start_quad, m_start_col, m_start_row);
  qnr_split(m_target_quad, m_target_col, m_target_row);
}

void GRouter::set_explored_list(uint32_t direction, GVector<GVector<PackedGeoCoordinate>>* list) {
  (direction ? m_backward_explored : m_forward_explored) = list;
}

void GRouter::set_departure(const GDateTime* departure) {
  if (departure) m_departure = *departure;
  else m_departure.set_now_utc();
}

VertexSpeedFactors GRouter::speed_factors(const Vertex& vertex) {
  VertexSpeedFactors f;
  if ((m_options & router_option::kSpeedPatterns) && m_speed_patterns) {
    uint8_t speed = 0;
    const ElementId e = vertex.element();
    // Index words from the via marker upward are virtual, so no pattern is looked up for them.
    if ((e.index_word & 0xFFFF) < kViaMarker &&
        m_speed_patterns->get_speed(e.segment(), static_cast<uint8_t>(m_departure.date.weekday()),
                                    static_cast<uint8_t>(m_departure.time.hour), speed) == kOk)
      f.pattern = speed_factor_of(speed);
  }
  if (m_options & router_option::kAverageSpeeds) f.average = speed_factor_of(vertex.speed);
  return f;
}

// The start box includes its radius, the target box excludes it, and one axis outside is enough.
// With both radii 3, a quad 3 columns from the start is near, while one 3 columns from the target
// is far unless the start box holds it.
bool GRouter::is_far(uint32_t routing_qnr) const {
  uint32_t col = 0, row = 0;
  qnr_split(routing_qnr, col, row);
  if (abs_diff(col, m_start_col) <= m_corridor_start_radius && abs_diff(row, m_start_row) <= m_corridor_start_radius)
    return false;
  return abs_diff(col, m_target_col) >= m_corridor_target_radius ||
         abs_diff(row, m_target_row) >= m_corridor_target_radius;
}

void GRouter::compute_estimates(uint32_t routing_qnr, QDist& d) {
  d.estimate_to_start = quad_box_estimate(routing_qnr, m_start_point);
  d.estimate_to_target = quad_box_estimate(routing_qnr, m_target_point);
  // Vias bend only the estimate to the target, and in corridor mode only for far quads. If the
  // line cannot be built, the direct estimate set above remains.
  if (m_vias.empty() || (m_corridor_mode && !is_far(routing_qnr))) return;
  GVector<PackedGeoCoordinate> line;
  if (line.push_back(m_start_point) == kGrowthFailed || line.insert(1, m_vias.size(), m_vias.data()) == kGrowthFailed ||
      line.push_back(m_target_point) == kGrowthFailed)
    return;
  d.estimate_to_target = via_estimate(routing_qnr, line);
}

// A new entry carries only the local flag; its estimates are zero until open_vertex fills them and
// sets kEstimated.
GRouter::QDist* GRouter::quad_dist(uint32_t routing_qnr) {
  if (!m_quads) return nullptr;
  // Consecutive edges mostly lead into one quad.
  if (m_last_quad && m_last_quad->key_lo == routing_qnr) return m_last_quad;
  auto* d = static_cast<QDist*>(m_quads->find({routing_qnr, 0}));
  if (!d) {
    d = new (std::nothrow) QDist(routing_qnr);
    if (!d) return nullptr;
    if (m_manager && m_manager->is_qnode_local(routing_qnr)) d->flags |= QDist::kLocal;
    m_quads->insert(d);
  }
  m_last_quad = d;
  return d;
}

// A vertex enters the visited table only after the checks pass, so each refusal can hand it
// straight back to the store. A later call for a visited element returns the same vertex without
// repeating checks or estimates.
Vertex* GRouter::open_vertex(const ElementId& element, uint32_t direction) {
  SimpleHashTable* visited = m_visited[direction ? 1 : 0];
  if (!visited) return nullptr;
  if (auto* v = static_cast<Vertex*>(visited->find({element.index_word, element.qnr}))) return v;
  Vertex* u = m_store.new_vertex(element);
  if (!u) return nullptr;
  const uint32_t low = element.index_word & 0xFFFF;
  // The virtual ends skip the quad, the estimates and the weight computed below.
  if (low == kStartEnd || low == kTargetEnd) {
    visited->insert(u);
    return u;
  }
  const uint32_t q = QEntryStorage::routing_qnr(element);
  QDist* d = quad_dist(q);
  if (!d || !(d->flags & QDist::kLocal)) {
    m_store.release_vertex(u);
    return nullptr;
  }
  const uint32_t package = package_of(element);
  const bool far = is_far(q);
  // The corridor shuts out only far, unmarked quads, and there only packages 53 to 55. The start
  // and target elements are exempt so that the search can still reach them.
  if (m_corridor_mode && far && !(d->flags & QDist::kInCorridor) && package >= 53 && package <= 55 &&
      !same_segment(element, m_start_element) && !same_segment(element, m_target_element)) {
    m_store.release_vertex(u);
    return nullptr;
  }
  // Estimated once per quad: vertices in the same quad start from the same two values.
  if (!(d->flags & QDist::kEstimated)) {
    compute_estimates(q, *d);
    d->flags |= QDist::kEstimated;
  }
  GVector<GVector<PackedGeoCoordinate>>* explored = direction ? m_backward_explored : m_forward_explored;
  if (explored && m_geometry) {
    GVector<PackedGeoCoordinate> points;
    if (m_geometry->get_points(element.segment(), points, nullptr) == kOk) explored->push_back(points);
  }
  u->estimate_to_target = d->estimate_to_target;
  u->estimate_to_start = d->estimate_to_start;
  visited->insert(u);
  const uint32_t level = qnr_level(q);
  const uint32_t nearest = std::min(std::min(u->estimate_to_start, u->estimate_to_target), 65535u);
  // Lowers the estimate toward this direction's goal, the target for forward and the start for
  // backward: 5000 becomes 3000. Only the vertex's copy changes, as the quad entry is shared with
  // other vertices and the other direction.
  if (nearest >= 2001 && level == 13 && (package == 53 || package == 54)) {
    uint32_t& e = direction ? u->estimate_to_start : u->estimate_to_target;
    e = e > 2000 ? e - 2000 : 0;
  }
  VertexWeightInput w;
  w.time_mode = m_time_mode != 0;
  w.pedestrian = m_pedestrian != 0;
  w.profile = m_profile;
  w.level = level;
  w.package = package;
  // Read after the reduction above, so the weight is based on the lowered estimate.
  w.estimate_to_start = u->estimate_to_start;
  w.estimate_to_target = u->estimate_to_target;
  u->weight = vertex_weight(w);
  return u;
}

}  // namespace zcore
