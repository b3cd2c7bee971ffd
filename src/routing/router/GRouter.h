#pragma once
// One route search between two points on the local road network: its
// options and costs, its start and target placed on drivable elements,
// and the state of the bidirectional search over the graph store.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/time/GDateTime.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/store/HeapEntry.h"
#include "routing/containers/GPagedHeap.h"
#include "routing/costs/EdgeCost.h"
#include "routing/store/GKxAllocator.h"
#include "routing/store/QEntryStorage.h"
#include "routing/store/Vertex.h"
#include "routing/store/VertexEdge.h"

namespace zcore {

class GMapDataManager;
class GSegIdMap;
class GSegmentGeometryReader;
class SpeedPatternCache;

// Router status word.
namespace route_status {
inline constexpr uint32_t kStarted = 0x001;
inline constexpr uint32_t kFound = 0x002;
inline constexpr uint32_t kJoined = 0x004;
inline constexpr uint32_t kSameElement = 0x008;
inline constexpr uint32_t kStartNotPlaced = 0x010;
inline constexpr uint32_t kTargetNotPlaced = 0x020;
inline constexpr uint32_t kSearchLimit = 0x040;
inline constexpr uint32_t kExhausted = 0x080;
inline constexpr uint32_t kPedestrianTooFar = 0x100;
}  // namespace route_status

inline constexpr Status kRouteNotLocal = 0x78000003;
inline constexpr Status kStartNotPlaceable = 0x78000004;
inline constexpr Status kTargetNotPlaceable = 0x78000005;
inline constexpr Status kGoOn = 0x78000007;

// Virtual index words (low 16 bits).
inline constexpr uint32_t kViaMarker = 0xFFF0;
inline constexpr uint32_t kStartEnd = 0xFFFB;
inline constexpr uint32_t kTargetEnd = 0xFFFC;
inline constexpr uint32_t kStartOrigin = 0xFFFD;
inline constexpr uint32_t kTargetOrigin = 0xFFFE;

inline constexpr uint32_t kLevel13Bit = 1u << 21;
inline constexpr uint32_t kLevel12Bit = 1u << 22;

class GRouter {
 public:
  // Distances of a routing quad to the start and the target (metres).
  struct QDist : SimpleHashTable::Entry, GKxAllocator, HeapEntry {
    static constexpr uint8_t kLocal = 0x01, kEstimated = 0x02, kInCorridor = 0x04;
    explicit QDist(uint32_t qnr) : Entry(qnr, 0) {}
    ~QDist() override = default;
    uint8_t flags = 0;
    uint32_t estimate_to_start = 0;
    uint32_t estimate_to_target = 0;
  };
  struct bidirFromEntry : SimpleHashTable::Entry, HeapEntry {
    explicit bidirFromEntry(const ElementId& e) : Entry(e.index_word, e.qnr) {}
    ~bidirFromEntry() override = default;
    ElementId predecessor;
  };
  struct bidirValueEntry : SimpleHashTable::Entry, HeapEntry {
    explicit bidirValueEntry(const ElementId& e) : Entry(e.index_word, e.qnr) {}
    ~bidirValueEntry() override = default;
    uint32_t cost = 0;
  };
  // The search state of one way of walking an element. On foot every
  // element is walked both ways, and each way ends at another junction, so
  // a pedestrian search keeps its settled state, cost, predecessor, length
  // and speed per element and direction bit (one state per element would
  // close the way not yet walked and miss the optimum).
  struct WalkState : SimpleHashTable::Entry, HeapEntry {
    explicit WalkState(const ElementId& e) : Entry(e.index_word, e.qnr) {}
    ~WalkState() override = default;
    ElementId predecessor{0, 0xFFFFFFFF};
    uint32_t cost[2] = {0, 0};
    uint16_t length = 0;
    uint8_t speed = 0;
    uint8_t closed = 0;  // bit d: settled in search direction d
  };
  struct PreviousRouteRecord {
    ElementId element;
    uint8_t direction = 0;
    uint16_t value16 = 0;
    uint8_t value8 = 0;
  };
  static_assert(sizeof(PreviousRouteRecord) == 16);
  struct DelaySlot {
    ElementId element{0, 0xFFFFFFFF};
    uint32_t key = 0;
    uint16_t delay = 0;
    ElementId predecessor{0, 0xFFFFFFFF};
  };
  struct MeetingCandidate {
    ElementId forward;
    ElementId backward;
    uint32_t cost = 0;
  };
  // The through path that last reached an element: its inner elements,
  // its length and the speed byte of the element it started from.
  struct maneuverEntry : SimpleHashTable::Entry, HeapEntry {
    explicit maneuverEntry(const ElementId& e) : Entry(e.index_word, e.qnr) {}
    ~maneuverEntry() override = default;
    ElementId predecessor{0, 0xFFFFFFFF};
    GVector<ViaElement> vias;
    uint16_t length = 0;
    uint8_t speed = 0;
  };
  // Settled vertices after which a search stops.
  static constexpr uint32_t kSettleLimit = 250000;
  // The budget without a bound.
  static constexpr uint32_t kUnbounded = 0xFFFFFFFF;

  // The state placement reads an element into: its attributes, links and
  // through paths.
  using State = GSegmentAttr;

  explicit GRouter(GMapDataManager* manager);
  ~GRouter();
  GRouter(const GRouter&) = delete;
  GRouter& operator=(const GRouter&) = delete;

  // Fills the process-wide speed factors and weights once.
  static void init_cost_tables();
  // Routers alive in the process.
  static uint32_t router_count();

  // A new search (routing/search): placement, the corridor, the virtual
  // vertices and the heaps. 0 when prepared (also for the trivial route);
  // else a status code with its status bit set. A graph store parked by
  // any router is destroyed first.
  Status start(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target, uint16_t options, bool reroute,
               const ElementId* start_element, const ElementId* target_element, uint32_t start_parameter,
               const GVector<ElementId>* penalties, const GVector<PackedGeoCoordinate>* vias,
               const ElementId* progress, const GDateTime* departure);
  // Expands until the budget of settled vertices is spent (at least 1):
  // non-zero while work remains, 0 when the search has ended.
  uint32_t step(uint32_t budget);
  // Frees the search state; keeps the previous route and the progress
  // element. With option 0x1000 the graph store is parked process-wide
  // (QEntryStorage::park). Status and option word become 0.
  void release_search();
  uint32_t result_flags() const { return m_status; }
  uint32_t settled_count() const { return m_settled_count; }
  uint32_t elapsed_ms() const { return m_elapsed_ms; }
  // The cost from its origin of the vertex settled last (uncompressed).
  uint32_t last_settled_cost() const { return m_last_settled_cost; }
  const ElementId& meeting_forward() const { return m_meeting_forward; }
  const ElementId& meeting_backward() const { return m_meeting_backward; }
  const ElementId& join_element() const { return m_join; }
  const ElementId& progress_element() const { return m_progress; }
  uint32_t candidate_count() const { return m_candidates.size(); }
  const GVector<PreviousRouteRecord>& previous_route() const { return m_previous_route; }

  // The found route (routing/path) in driving order: elements (masked), a
  // direction byte each (1 against the digitising direction), lengths and
  // speeds; the element list is emptied first, the others appended to.
  // The element count; 0 without a route or when memory runs short (the
  // lists are then empty).
  uint32_t extract_path(GVector<ElementId>& elements, GVector<uint8_t>* directions, GVector<uint16_t>* lengths,
                        GVector<uint8_t>* speeds);
  // Replaces the previous route, one record per element (0 for a missing
  // list); clears the progress element.
  Status remember_route(const GVector<ElementId>& elements, const GVector<uint8_t>* directions,
                        const GVector<uint16_t>* values16, const GVector<uint8_t>* values8);

  // Search state of an element in a direction (0 forward, 1 backward).
  void store_cost(const ElementId& element, uint32_t cost, uint32_t direction);
  uint32_t stored_cost(const ElementId& element, uint32_t direction) const;
  bool is_closed(const ElementId& element, uint32_t direction) const;
  ElementId predecessor(const ElementId& element, uint32_t direction) const;

  // The first steps of a start: points, option word, modes, profile,
  // straight distance and heading, the tables and a fresh graph store.
  // 0x100 for a pedestrian route over 50 km; kOutOfMemory.
  Status prepare(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target, uint16_t options);
  // The corridor's radii (quads) and whether it limits the search.
  void set_corridor(bool on, uint32_t start_radius, uint32_t target_radius);
  // Via points, ordered by their distance from the start along the
  // straight line (equal distances keep their order).
  Status set_vias(const GVector<PackedGeoCoordinate>& vias);
  // The start and target elements and quads (masked, level 14 quads).
  void set_endpoints(const ElementId& start, const ElementId& target);
  // The display list a search direction appends its opened elements to.
  void set_explored_list(uint32_t direction, GVector<GVector<PackedGeoCoordinate>>* list);

  // The departure of time-dependent speeds: the given one, else the current
  // UTC time.
  void set_departure(const GDateTime* departure);
  const GDateTime& departure() const { return m_departure; }
  // The speed factors of the edges leaving a vertex: its speed pattern at
  // the departure's weekday and hour (option 0x0080) and its average speed
  // (option 0x0100); 0 where a source gives none.
  VertexSpeedFactors speed_factors(const Vertex& vertex);

  // The vertex of an element in the search of a direction (0 forward, 1
  // backward): the visited one, a new one with its estimates and weight,
  // or null when the element may not be entered.
  Vertex* open_vertex(const ElementId& element, uint32_t direction);
  // The routing quad's distances, made (and estimated) when missing; null
  // when memory is short.
  QDist* quad_dist(uint32_t routing_qnr);
  // Whether a routing quad lies outside both corridor radii.
  bool is_far(uint32_t routing_qnr) const;
  // Frees the vertices of both visited tables.
  void release_vertices();

  // The edges of a vertex in the search of a direction (routing/edges):
  // true when the vertex may be expanded (its edge list may stay empty).
  bool build_connections(Vertex* vertex, uint32_t direction);
  // The backward search's elements after a vertex, nearest first, at most
  // `room`: each one's predecessor in that search (its side table, else its
  // settled state while the backward search closed it).
  uint32_t backward_chain(const Vertex& vertex, ElementId* out, uint32_t room) const;
  // Elements the search must not enter; the level-14 quads of the major
  // ones (packages 53 to 55 and 62) become the penalised major quads.
  Status set_penalties(const GVector<ElementId>& penalties);
  const GVector<ElementId>& penalties() const { return m_penalties; }

  // The long-distance corridor (routing/corridor): the quad search from the
  // start to the target quad, then apply_corridor with its answer.
  void setup_corridor(uint32_t start_parameter);
  // Corridor mode, marks, points, display copy and vias from a corridor
  // search's answer (found false: the search failed).
  void apply_corridor(bool found, const GVector<uint32_t>& quads, uint32_t start_radius, uint32_t target_radius);
  void add_corridor_vias();
  // Appends the points of points[first .. last] that stand out from the
  // chord by more than a factor of it, recursively.
  static void simplify_corridor(const GVector<PackedGeoCoordinate>& points, uint32_t first, uint32_t last,
                                GVector<PackedGeoCoordinate>& out);
  void set_corridor_display(GVector<GVector<PackedGeoCoordinate>>* list) { m_corridor_display = list; }
  bool corridor_mode() const { return m_corridor_mode != 0; }
  const GVector<PackedGeoCoordinate>& corridor_points() const { return m_corridor_points; }
  const GVector<PackedGeoCoordinate>& vias() const { return m_vias; }
  // The routing quad's distances when it has an entry (never made here).
  const QDist* find_quad_dist(uint32_t routing_qnr) const;

  // Placement.
  Status load_links(const ElementId& element, State& state, bool with_paths);
  uint32_t is_usable(const ElementId& element, State& state);
  uint32_t follow_chain(const ElementId& element, GVector<ElementId>& chain, State& state);
  bool snap_endpoint(ElementId& element, bool is_start);
  Status check_same_element();
  bool project_on_element(const ElementId& element, const PackedGeoCoordinate& point, bool to_end,
                          uint32_t& length);
  void set_partial_lengths();
  // Steps 10 to 13 of a start: the nearest elements of both points (or the
  // given ones), snapped unless on foot, the pedestrian refusals and the
  // same-element case. A start parameter (non-zero) with a given start
  // element reads that element's direction code for the start origin's
  // edges. Rerouting (when a previous route is stored and the points lie
  // 1 m or more apart) takes the previous route's last element as the
  // target, unsnapped, and runs no backward search. 0 to go on or for the
  // trivial route.
  Status place_endpoints(const ElementId* start_element, const ElementId* target_element,
                         uint32_t start_parameter = 0, bool reroute = false);
  // The elements the start origin gets edges to: the start element with
  // bit 23 and without it; with a start parameter on a two-way element, 1
  // keeps only the first, 2 only the second, any other value none. Their
  // number.
  uint32_t start_origin_elements(ElementId out[2]) const;
  // The route of the last search, kept across searches; its last element
  // is the target of a reroute.
  Status set_previous_route(const GVector<PreviousRouteRecord>& route);
  bool rerouting() const { return m_reroute != 0; }

  uint32_t status() const { return m_status; }
  uint16_t options() const { return m_options; }
  uint16_t profile() const { return m_profile; }
  bool time_mode() const { return m_time_mode != 0; }
  bool pedestrian() const { return m_pedestrian != 0; }
  int8_t heading() const { return m_heading; }
  // The route's heading octant; -1 leaves out the heading penalty (the
  // reference graph prices it per query).
  void set_heading(int8_t heading) { m_heading = heading; }
  uint32_t straight_m() const { return m_straight_m; }
  uint8_t loop_flag() const { return m_loop_flag; }
  uint8_t loop_order() const { return m_loop_order; }
  const ElementId& start_element() const { return m_start_element; }
  const ElementId& target_element() const { return m_target_element; }
  const PackedGeoCoordinate& projected_start() const { return m_projected_start; }
  const PackedGeoCoordinate& projected_target() const { return m_projected_target; }
  const ElementId& snapped_target_pair() const { return m_snapped_target_pair; }
  const GVector<ElementId>& snapping_path() const { return m_snapping_path; }
  QEntryStorage& store() { return m_store; }
  SpeedPatternCache& speed_patterns() { return *m_speed_patterns; }
  uint32_t start_quad() const { return m_start_quad; }
  uint32_t target_quad() const { return m_target_quad; }

 private:
  void compute_estimates(uint32_t routing_qnr, QDist& d);
  // The search (routing/search).
  Status start_search(bool reroute, const ElementId* start_element, const ElementId* target_element,
                      uint32_t start_parameter, const GDateTime* departure);
  bool expand(uint32_t direction, uint32_t& budget);
  void settle(Vertex* v, int32_t key, uint32_t direction);
  void settle_vias(const Vertex& v, uint32_t direction);
  void drop(Vertex* v, uint32_t direction);
  bool work_left(uint32_t direction) const;
  uint32_t h_of(const Vertex& v, uint32_t direction) const;
  Vertex* deferred_descent(uint32_t direction, int32_t& key);
  void reopen(const Vertex& v, const VertexEdge& c, uint32_t cost, int32_t g, uint32_t direction);
  void note_through_path(const VertexEdge& c, const Vertex& v);
  void ring_insert(uint32_t direction, const ElementId& element, int32_t key, const ElementId& predecessor);
  void ring_step(uint32_t direction);
  bool at_start_or_target(const ElementId& e) const {
    return same_segment(e, m_start_element) || same_segment(e, m_target_element);
  }
  int slot_of(const ElementId& e, uint32_t direction, bool& target) const;
  // The walk state of an element way (pedestrian searches), made when asked
  // and missing; null outside pedestrian searches or when memory is short.
  WalkState* walk_state(const ElementId& e, bool make);
  const WalkState* walk_state(const ElementId& e) const;
  // Records an element's predecessor (with its length and speed when not
  // 0): in its walk state or its QEntry. False when it cannot be kept.
  bool set_predecessor(const ElementId& e, const ElementId& predecessor, bool reopening, uint32_t length,
                       uint32_t speed);
  // A reopened element's new predecessor in a search direction: in that
  // direction's side table when the other search settled it too, else as
  // set_predecessor keeps it.
  bool relink(const ElementId& e, const ElementId& predecessor, uint32_t direction);
  // An element's entry in a predecessor side table, the table made on first
  // use; null when memory is short.
  static bidirFromEntry* from_entry(SimpleHashTable*& table, const ElementId& e);
  Status build_previous_table();
  // An element's stored length and speed in a search direction.
  std::pair<uint16_t, uint8_t> settled_length_and_speed(const ElementId& e, uint32_t direction) const;
  // The level-14 junction table of a QNode, from a small ring of the ones
  // placement read last (it reads a handful of QNodes), taken from the
  // process's link-table cache; null when it cannot load.
  const GSegIdMap* link_map(uint32_t qnr);
  // An element's attributes from its QNode's attribute package.
  Status read_attributes(const ElementId& element, GSegmentAttr& attr);
  void release_link_maps();

  GSegmentGeometryReader* m_geometry = nullptr;
  GVector<GVector<PackedGeoCoordinate>>* m_forward_explored = nullptr;
  GVector<GVector<PackedGeoCoordinate>>* m_backward_explored = nullptr;
  GVector<GVector<PackedGeoCoordinate>>* m_corridor_display = nullptr;
  GMapDataManager* m_manager;
  PackedGeoCoordinate m_start_point;
  PackedGeoCoordinate m_target_point;
  ElementId m_start_element;
  ElementId m_target_element;
  PackedGeoCoordinate m_projected_start;
  PackedGeoCoordinate m_projected_target;
  uint32_t m_start_col = 0, m_target_col = 0, m_start_row = 0, m_target_row = 0;
  Vertex* m_start_origin = nullptr;
  Vertex* m_target_origin = nullptr;
  Vertex* m_start_end = nullptr;
  Vertex* m_target_end = nullptr;
  uint32_t m_start_quad = 0;
  uint32_t m_target_quad = 0;
  int8_t m_heading = -1;
  uint8_t m_time_mode = 0;
  uint8_t m_pedestrian = 0;
  uint8_t m_corridor_mode = 0;
  uint32_t m_corridor_start_radius = 0;
  uint32_t m_corridor_target_radius = 0;
  uint8_t m_loop_flag = 0;
  uint8_t m_loop_order = 0;
  GVector<PackedGeoCoordinate> m_corridor_points;
  uint32_t m_status = 0;
  uint32_t m_last_settled_cost = 0;
  uint32_t m_settled_count = 0;
  uint32_t m_elapsed_ms = 0;
  GPagedHeap* m_open[2] = {nullptr, nullptr};
  GPagedHeap* m_deferred[2] = {nullptr, nullptr};
  SimpleHashTable* m_visited[2] = {nullptr, nullptr};
  SimpleHashTable* m_quads = nullptr;
  QDist* m_last_quad = nullptr;  // the entry quad_dist answered last
  SimpleHashTable* m_through_paths = nullptr;
  uint32_t m_straight_m = 0;
  GDateTime m_departure;
  SpeedPatternCache* m_speed_patterns = nullptr;
  uint8_t m_reroute = 0;
  GVector<PreviousRouteRecord> m_previous_route;
  ElementId m_progress{0, 0};
  SimpleHashTable* m_previous_table = nullptr;
  uint8_t m_join_radius = 1;
  int16_t m_ring_read[2] = {0, 0};
  int16_t m_ring_write[2] = {0, 0};
  int16_t m_ring_countdown[2] = {0, 0};
  DelaySlot m_ring[2][101];
  GVector<ElementId> m_penalties;
  GVector<uint32_t> m_penalised_quads;
  GVector<PackedGeoCoordinate> m_vias;
  uint16_t m_profile = 0;
  uint8_t m_start_leaving = 0;
  uint16_t m_options = 0;
  ElementId m_meeting_forward{0, 0};
  ElementId m_meeting_backward{0, 0};
  ElementId m_join{0, 0};
  ElementId m_snapped_target_pair{0, 0};
  GVector<ElementId> m_snapping_path;
  GVector<ElementId> m_contacts[2];
  SimpleHashTable* m_forward_side = nullptr;
  SimpleHashTable* m_backward_side = nullptr;
  SimpleHashTable* m_cost_side = nullptr;
  SimpleHashTable* m_walk_states = nullptr;
  // Through-path inner elements settled behind the via marker.
  SimpleHashTable* m_via_links = nullptr;
  QEntryStorage m_store;
  uint8_t m_start_slot_bits = 0;
  ElementId m_start_slot_predecessor[4];
  uint32_t m_start_slot_cost[4] = {0, 0, 0, 0};
  // The length and speed of the start and target elements when settled:
  // their predecessor may be an origin, which no QEntry link holds.
  uint16_t m_slot_length[2][4] = {};
  uint8_t m_slot_speed[2][4] = {};
  uint8_t m_target_slot_bits = 0;
  ElementId m_target_slot_predecessor[4];
  uint32_t m_target_slot_cost[4] = {0, 0, 0, 0};
  GVector<MeetingCandidate> m_candidates;

  static constexpr uint32_t kLinkMaps = 8;
  const LinkTableCache::Table* m_link_maps[kLinkMaps] = {};
  uint32_t m_next_link_map = 0;
  // The start parameter and the start element's direction code it read
  // (3 unless read).
  uint32_t m_start_parameter = 0;
  uint8_t m_start_direction = 3;
};

}  // namespace zcore
