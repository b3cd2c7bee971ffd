#pragma once
// One leg of a route request: the calculation from its start point to its
// target point by its own router, advanced inside polls, and its result:
// the path's element list, the records of those elements, the chain of
// route nodes built from them and the route's totals.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GRoadElement.h"

namespace zcore {

struct GDateTime;
class GHttp;
class GMemQNodeFile;
class GMapDataManager;
class GRouteNode;
class GRouter;
class GSegmentResolver;

// Bits of a leg's state word.
namespace leg_state {
inline constexpr uint32_t kModeMask = 0x03;  // 0 automatic, 1 reroute, 2 online
inline constexpr uint32_t kCalculating = 0x04;
inline constexpr uint32_t kNeedsCalculation = 0x08;
inline constexpr uint32_t kAwaitingReply = 0x10;
inline constexpr uint32_t kReplyArrived = 0x20;
inline constexpr uint32_t kRequestPending = 0x40;
}  // namespace leg_state

// The result code when no route could be had (also the router's exhausted bit).
inline constexpr uint32_t kLegNoRoute = 128;

// A junction's records as an online reply gave them; a null list: the
// junction has no other roads.
struct JunctionCacheEntry {
  ElementId element;
  GVector<GRoadElement>* records = nullptr;
};

class GRouteLeg {
 public:
  static constexpr uint32_t kRoadClasses = 10;
  // Nodes freed at a time: a freed node frees its successors.
  static constexpr uint32_t kFreePiece = 100;

  explicit GRouteLeg(GMapDataManager* manager);
  // Aborts a running calculation, then frees everything.
  ~GRouteLeg();
  GRouteLeg(const GRouteLeg&) = delete;
  GRouteLeg& operator=(const GRouteLeg&) = delete;

  // Setters: ignored (points, start parameter) or 4 (mode, options) while
  // calculating.
  void set_start(const PackedGeoCoordinate& point, const ElementId* start_element, uint32_t start_parameter,
                 const ElementId* progress);
  void set_target(const PackedGeoCoordinate& point, const ElementId* target_element);
  void set_start_parameter(uint32_t value);
  // 4 while calculating, 2 for a mode above 2.
  Status set_mode(uint32_t mode);
  uint32_t get_mode() const { return m_state & leg_state::kModeMask; }
  // 4 while calculating; 2 for 0x0800 or 0x8000, or pedestrian with
  // shortest or economic.
  Status set_options(uint16_t word);
  uint16_t options() const { return m_options; }
  void copy_speed_table(const GRouteLeg& other);
  void add_penalty(const ElementId& id);
  void clear_penalties();
  // Seconds for a fraction of the leg: the duration, or length / speed
  // when a speed is given, times the fraction, truncated.
  uint32_t travel_time_s(uint32_t speed, double fraction) const;

  // Starts a calculation (0, or a failure after which the leg is empty).
  Status start();
  // One bounded step: 0 with done 0 while work remains; done 1 when the
  // calculation has ended (0 or its failure).
  Status poll(bool& done, uint32_t budget);
  void abort();
  void stop_search();
  // Drops the calculated route (nothing while calculating).
  void reset_route();
  // Drops the element records and the junction cache (nothing while
  // calculating).
  void clear_result();

  // The chain from an element list and its records (sorted by id), with a
  // direction byte (1 against the geometry) and a speed (km/h) per element
  // when given. 0; 4 for a missing record (other than one passed over),
  // geometry or direction; 6 for no elements; kOutOfMemory.
  Status build_nodes(const GVector<ElementId>& elements, const GVector<GRoadElement>& records,
                     const GVector<uint8_t>* directions, const GVector<uint8_t>* speeds);
  // From the node on, maneuver by maneuver: at the first node with a branch
  // leading away, found is set and (unless test_only) the ids of the
  // route after it are added to the penalty list up to `metres`.
  void block_after_turnoff(GRouteNode* node, bool& found, uint32_t metres, bool test_only);

  // Test support: replaces the calculated route by a chain (owned from now
  // on), its geometry and serial; totals are summed from the chain and the
  // element list is made from its route nodes; the options take effect as
  // for a calculation.
  void set_route_for_test(GRouteNode* first, const GVector<PackedGeoCoordinate>& geometry, uint16_t serial);
  // The place where online replies leave a junction's records: takes the
  // list (null: no other roads) for the element.
  Status add_junction_entry(const ElementId& element, GVector<GRoadElement>* records);
  // The cached entry of an element, or null.
  const JunctionCacheEntry* find_junction_entry(const ElementId& element) const;
  bool has_junction_cache() const { return !m_junctions.empty(); }

  // The next maneuver of the leg: first the departure (the first node,
  // distance 0, not classified), then each maneuver node with the metres
  // from the far end of the maneuver before to its own far end, so the
  // distances sum to the leg's length; false (node null, distance 0) after
  // the destination.
  bool next_maneuver(GRouteNode*& node, uint32_t& distance);
  // Starts the maneuver iteration again.
  void clear_maneuver_state();

  // Completion of the online request (context: the leg): parses a
  // successful reply, then closes and releases the reply file and marks
  // the reply arrived.
  static void on_online_reply(void* context, bool success, GMemQNodeFile* reply);
  // The reply into the element list, records (sorted by id), junction
  // cache and the router's previous route. A reply whose structure is not
  // valid is refused as a whole (kCorruptRecord, nothing kept); one without
  // the header's end field gives no elements (kNotFound).
  Status parse_online_reply(GMemQNodeFile* reply);

  // Frees a chain in pieces of kFreePiece nodes.
  static void free_chain(GRouteNode* first);

  GMapDataManager* manager() const { return m_manager; }
  GSegmentResolver& resolver() { return *m_resolver; }
  GRouter& router() { return *m_router; }
  uint32_t state() const { return m_state; }
  bool calculating() const { return (m_state & leg_state::kCalculating) != 0; }
  bool needs_calculation() const { return (m_state & leg_state::kNeedsCalculation) != 0; }
  uint16_t serial() const { return m_serial; }
  uint32_t result_code() const { return m_result; }
  const PackedGeoCoordinate* start_point() const { return m_has_start ? &m_start : nullptr; }
  const PackedGeoCoordinate* target_point() const { return m_has_target ? &m_target : nullptr; }
  const ElementId* start_element() const { return m_has_start_element ? &m_start_element : nullptr; }
  const ElementId* target_element() const { return m_has_target_element ? &m_target_element : nullptr; }
  uint32_t start_parameter() const { return m_start_parameter; }
  const GVector<ElementId>& penalties() const { return m_penalties; }
  uint16_t options_in_effect() const { return m_options_in_effect; }
  const GVector<ElementId>& elements() const { return m_elements; }
  const GVector<GRoadElement>& records() const { return m_records; }
  GRouteNode* first_node() const { return m_first; }
  GRouteNode* last_node() const { return m_last; }
  uint32_t length_m() const { return m_length; }
  uint32_t duration_s() const { return m_duration; }
  uint32_t class_length(uint32_t road_class) const { return road_class < kRoadClasses ? m_class_length[road_class] : 0; }
  uint16_t start_segment() const { return m_start_segment; }
  uint16_t target_segment() const { return m_target_segment; }
  uint32_t calculation_ms() const { return m_calculation_ms; }
  uint16_t reroute_streak() const { return m_reroute_streak; }
  uint32_t finished_tick() const { return m_finished_tick; }
  const GVector<PackedGeoCoordinate>& geometry() const { return m_geometry; }
  const GVector<GVector<PackedGeoCoordinate>>& corridor_display() const { return m_corridor; }
  uint8_t table_speed(uint32_t road_class) const { return road_class < kRoadClasses ? m_speeds[road_class] : 0; }
  // Junctions asked of the segment resolver by the leg's nodes so far.
  uint32_t junction_lookups() const { return m_junction_lookups; }
  void count_junction_lookup() { ++m_junction_lookups; }
  const GVector<GRouteNode*>& maneuver_nodes() const { return m_maneuver_nodes; }
  const GVector<uint32_t>& maneuver_distances() const { return m_maneuver_distances; }

 private:
  void free_nodes();
  void mark_if_both();
  uint32_t failure_bits() const;
  Status finish_found();
  // The speed (m/s) of a node of the record, from the speed list entry.
  uint8_t node_speed(const GRoadElement& record, uint8_t list_ms) const;
  void add_totals(const GRouteNode& node);
  // The map-server client of the online request: the one it went to, else
  // the manager's downloader.
  GHttp* online_client() const;
  void cancel_online();
  Status start_online();
  Status parse_reply_bytes(const uint8_t* data, uint32_t size);
  // The poll step after the reply arrived: the node chain from it.
  Status finish_online();
  // The clock's milliseconds, never 0 (0 marks "no tick recorded").
  static uint32_t tick_now();
  // Every element both ways: direction code 3, bits 24 to 31 cleared.
  static void make_two_way(GVector<GRoadElement>& records);

  uint8_t m_speeds[kRoadClasses] = {28, 14, 8, 7, 6, 5, 3, 2, 2, 3};
  GVector<GVector<PackedGeoCoordinate>> m_forward_explored;
  GVector<GVector<PackedGeoCoordinate>> m_backward_explored;
  GVector<GVector<PackedGeoCoordinate>> m_corridor;
  GMapDataManager* m_manager;
  GSegmentResolver* m_resolver;
  GRouter* m_router;
  GHttp* m_http = nullptr;
  uint32_t m_state = 0;
  uint16_t m_serial = 0;
  PackedGeoCoordinate m_start, m_target;
  bool m_has_start = false, m_has_target = false;
  ElementId m_start_element, m_target_element;
  bool m_has_start_element = false, m_has_target_element = false;
  uint32_t m_start_parameter = 0;
  ElementId m_progress;
  bool m_has_progress = false;
  GVector<PackedGeoCoordinate> m_vias;
  const GDateTime* m_departure = nullptr;
  GVector<ElementId> m_penalties;
  uint16_t m_options = 0;
  uint16_t m_options_in_effect = 0;
  uint32_t m_result = 0;
  GVector<ElementId> m_elements;
  GVector<GRoadElement> m_records;
  uint16_t m_reroute_streak = 0;
  uint32_t m_finished_tick = 0;
  GVector<JunctionCacheEntry> m_junctions;
  GRouteNode* m_first = nullptr;
  GRouteNode* m_last = nullptr;
  uint32_t m_length = 0;
  uint32_t m_duration = 0;
  uint32_t m_class_length[kRoadClasses] = {};
  uint16_t m_start_segment = 0;
  uint16_t m_target_segment = 0;
  uint32_t m_calculation_ms = 0;
  uint32_t m_start_tick = 0;
  GVector<PackedGeoCoordinate> m_geometry;
  GVector<GRouteNode*> m_maneuver_nodes;
  GVector<uint32_t> m_maneuver_distances;
  uint32_t m_junction_lookups = 0;

  void clear_junctions();
};

// The next route serial of the process (wrapping; reset with the process
// state).
uint16_t next_route_serial();

}  // namespace zcore
