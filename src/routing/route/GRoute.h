#pragma once
// A route request: one leg per pair of consecutive waypoints, calculated
// one leg step per poll. Legs already calculated are passed over, so moving
// one waypoint recalculates only the legs that touch it.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;
class GRouteLeg;
class GRouteNode;

class GRoute {
 public:
  // Called by cancel to take the request off the layer that shows it.
  using DetachFn = void (*)(void* context);

  explicit GRoute(GMapDataManager* manager);
  ~GRoute();
  GRoute(const GRoute&) = delete;
  GRoute& operator=(const GRoute&) = delete;

  // Waypoint 0 starts leg 0; waypoint k ends leg k-1 and starts leg k,
  // appending legs as needed (they copy leg 0's options, mode and speeds).
  void set_waypoint(uint32_t index, const PackedGeoCoordinate& point, const ElementId* element);
  // Applied to every leg (leg 0 created first when there is none); the
  // first non-zero answer is returned at once.
  Status set_options(uint16_t word);
  Status set_mode(uint32_t mode);
  Status add_penalty(const ElementId& id);
  // Leg i; null out of range (with no legs, index 0 creates leg 0).
  GRouteLeg* get_leg(uint32_t i);
  uint32_t leg_count() const { return m_legs.size(); }
  const GRouteLeg* leg(uint32_t i) const { return i < m_legs.size() ? m_legs[i] : nullptr; }
  // One leg step: 0 or the failing leg's answer; done once every leg has
  // finished. A leg that needs the online router (kRouteNotLocal) keeps the
  // cursor: it is not counted finished, and the next poll calculates it.
  Status poll(bool& done, uint32_t budget);
  // Clears every leg's result, detaches the request from its layer and
  // resets the legs.
  void cancel();
  void clear_legs();
  // Every leg's reset_route.
  void reset();

  // The layer showing this request: detach(context) is called once, by
  // cancel, clear_legs or destruction.
  void set_shown(DetachFn detach, void* context);

  // The maneuvers of every leg in turn, each leg from its departure, from
  // the maneuver cursor's leg (the first when none); false (node null,
  // distance 0) after the last leg.
  bool next_maneuver(GRouteNode*& node, uint32_t& distance);
  // Makes leg i current and moves the maneuver cursor to it, so its
  // maneuvers come again from its departure (cursor none out of range).
  void seek_leg(uint16_t i);
  uint16_t get_current_leg() const { return m_current_leg; }

  uint32_t finished_count() const { return m_finished; }
  uint32_t total_length() const { return m_total_length; }
  int32_t poll_cursor() const { return m_poll_cursor; }
  int32_t maneuver_cursor() const { return m_maneuver_cursor; }

 private:
  GRouteLeg* new_leg();
  GRouteLeg* ensure_leg0();
  void detach();

  GMapDataManager* m_manager;
  GVector<GRouteLeg*> m_legs;
  // The leg whose maneuvers come next; -1 none, the leg count after the
  // last leg.
  int32_t m_maneuver_cursor = -1;
  int32_t m_poll_cursor = -1;
  uint32_t m_finished = 0;
  uint32_t m_total_length = 0;
  uint16_t m_current_leg = 0;
  DetachFn m_detach = nullptr;
  void* m_detach_context = nullptr;
};

}  // namespace zcore
