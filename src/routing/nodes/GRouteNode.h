#pragma once
// One road element of a calculated leg, in travel order: its record, how it
// is travelled, its length and speed, the maneuver at its far end once
// classified, and on demand the other roads at that junction (its branches)
// and the motorway signpost there. Successor 0 is the next node (owned),
// successor 1 the next maneuver node (a link into the same chain), the rest
// are branch nodes (owned, not linked onward).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GRoadElement.h"

namespace zcore {

class GExitInfo;
class GRouteLeg;

// Bits of a node's flag word.
namespace node_flag {
inline constexpr uint32_t kTurnByte = 0x000000FF;
inline constexpr uint32_t kLeadsAway = 0x00000300;
inline constexpr uint32_t kLeadsIn = 0x00000C00;
inline constexpr uint32_t kManeuver = 0x00002000;
inline constexpr uint32_t kKindMask = 0x000F0000;
inline constexpr uint32_t kNoSignpost = 0x00200000;
inline constexpr uint32_t kClassified = 0x01000000;
inline constexpr uint32_t kJunctionMissing = 0x02000000;
inline constexpr uint32_t kNoOtherRoads = 0x04000000;
inline constexpr uint32_t kReversed = 0x10000000;
inline constexpr uint32_t kFirst = 0x20000000;
inline constexpr uint32_t kLast = 0x40000000;
inline constexpr uint32_t kRouteNode = 0x80000000;
}  // namespace node_flag

// Maneuver kinds (bits 16 to 19).
namespace maneuver_kind {
inline constexpr uint32_t kNone = 0, kFollow = 1, kEnd = 2, kJunction = 3, kRoundabout = 4, kUTurn = 5,
                          kExtUTurnRight = 6, kExtUTurnLeft = 7, kEnterHighway = 8, kLeaveHighway = 9,
                          kChangeHighway = 10, kContinueHighway = 11, kFerry = 12;
}  // namespace maneuver_kind

class GRouteNode {
 public:
  // Copies the record (shared), no successors, length 0, the element's
  // average speed.
  GRouteNode(GRouteLeg* leg, const GRoadElement* element, uint32_t flags, int32_t element_index);
  // Frees the chain after it (iteratively, so any length is safe), the
  // branch nodes, the element copy and the signpost.
  ~GRouteNode();
  GRouteNode(const GRouteNode&) = delete;
  GRouteNode& operator=(const GRouteNode&) = delete;

  GRouteNode* next_node() const { return successors.size() > 0 ? successors[0] : nullptr; }
  GRouteNode* next_maneuver_node() const { return successors.size() > 1 ? successors[1] : nullptr; }
  // Appends a next node as successors 0 and 1 (kOutOfMemory).
  Status link_next(GRouteNode* next);
  // Cuts successor 0 (and 1) off without freeing them.
  void unlink_next();
  uint32_t branch_count() const { return successors.size() > 2 ? successors.size() - 2 : 0; }
  GRouteNode* branch(uint32_t i) const { return i < branch_count() ? successors[i + 2] : nullptr; }

  uint32_t kind() const { return (flags & node_flag::kKindMask) >> 16; }
  bool reversed() const { return (flags & node_flag::kReversed) != 0; }
  // The node's speed, else the element's average speed, else the leg's
  // table speed for the element's package class; 0 without element.
  uint32_t get_speed() const;
  // length / speed in whole seconds; 0 when either is 0.
  uint32_t get_travel_time() const;
  // Metres from where the route enters the node to a position on segment
  // `segment` (after vertex segment) of the element, 0 before the entry.
  uint32_t offset_along(const PackedGeoCoordinate& position, uint32_t segment) const;
  // Whether the route passes the position on that element: any position
  // for a node before the destination, else up to the node's length.
  bool covers(const ElementId& element_id, const PackedGeoCoordinate& position, uint32_t segment) const;

  // The element's point where the route leaves it (first point when
  // reversed, last otherwise) and where it enters.
  PackedGeoCoordinate far_end() const;
  PackedGeoCoordinate near_end() const;
  // The bearing of the first (last) segment in travel direction; precise:
  // of the first (last) one of at least 14 m scanning inward, else the
  // longest seen. 0 without geometry.
  double start_bearing(bool precise) const;
  double end_bearing(bool precise) const;
  // next's start bearing minus this end bearing, in [0, 2 pi).
  double turn_angle(const GRouteNode& next, bool precise) const;
  // Replaces kind and turn byte from a flag word, marks the node
  // classified, and a maneuver for kinds above 1. 0 for kind 0, else 1.
  uint32_t set_kind(uint32_t kind_and_turn);

  // Whether the road (route) name differs from other's, names loaded from
  // the map data when missing.
  bool road_name_changes(GRouteNode& other);
  bool route_name_changes(GRouteNode& other);
  // The element's road (route) name, loaded from the map data when the
  // record has none; null when it has none.
  const GString* loaded_road_name();
  const GString* loaded_route_name();
  // The element of the next maneuver node that is not a connector (after
  // entering or changing highways also a highway), else this node's.
  const GRoadElement* next_named_element() const;
  // The exit record at this node's junction (cached); with
  // search_following the nodes up to the next maneuver node are tried when
  // this one has none. `force` would override a skip mark, which no rule
  // sets yet.
  GExitInfo* get_signpost(bool search_following, bool force);
  // Appends the signpost's direction texts (those shared with the last
  // signpost of the connector run after it, when any match); true when
  // out grew.
  bool get_signpost_directions(GVector<GString>& out);
  // The next node after the first node (from this one on, before the
  // leg's last) with a branch leading away; null once the next nodes'
  // lengths added to accumulated exceed max_m, or at the end.
  GRouteNode* find_turnoff_ahead(uint32_t max_m, uint32_t& accumulated);
  // Left-hand traffic at the leg's target point (last node) or at the far
  // end.
  bool is_left_hand_traffic() const;

  // The other roads at the far end as branch nodes: 0, or the lookup's
  // failure (then bit 25 is set and the next call looks again).
  Status build_branches();
  // Frees the branch nodes (nothing when bit 25 or 26 is set).
  void drop_branches();

  // Classifies the node once (again while its junction data is missing):
  // destination, ferries, then the fork and highway rule, the roundabout,
  // the U-turn and the junction rule, kind 1 when none decides. 0x2000
  // when the node is a maneuver, else 0.
  uint32_t classify();
  // The highway and connector rule: entering, leaving, changing and
  // continuing highways. 1 when it decided a kind; kind 0 means not decided.
  uint32_t rule_highway();
  // The highway rule, then (when it answered no maneuver) the keep at a
  // marked fork passed within 45 degrees of straight.
  uint32_t rule_fork_keep();
  // Entering a roundabout (or driving on one): kind 4 with the number of
  // the exit taken, the next-maneuver link moved to the road after it.
  uint32_t rule_roundabout();
  // U-turns over a ramp chain, a turn back onto the same road, or a short
  // piece of road between two turns.
  uint32_t rule_uturn();

  // The general junction rule: decides whether the route follows the road
  // or turns at this node's junction, with which turn byte, and how many
  // nodes form the maneuver. 1 when it decided a kind; kind 0 means not
  // decided. A second call (rules guard set) answers whether a kind is set.
  uint32_t rule_junction();
  // The turn byte against the nearest road leading away on each side among
  // the branches up to the next maneuver node of at most max_class (10:
  // all); 0 without junction data or next maneuver node.
  uint8_t turn_with_branches(uint32_t max_class);
  // Whether the element carries the fork marker and the route passes the
  // fork nearly straight.
  bool fork_straight();
  // Whether a divided road is crossed from this node (from_itself) or from
  // its next node; on a crossing the next-maneuver link moves beyond it.
  bool crossing_ahead(bool from_itself);

  GRouteLeg* leg = nullptr;
  GRoadElement* element = nullptr;
  GVector<GRouteNode*> successors;
  uint32_t flags = 0;
  uint32_t length = 0;
  uint8_t speed = 0;
  uint8_t rules_guard = 0;
  GExitInfo* signpost = nullptr;
  int32_t element_index = -1;

 private:
  Status add_branches(const GVector<GRoadElement>& candidates, uint32_t first);
};

}  // namespace zcore
