#pragma once
// The engine's traffic message (RDS-TMC ALERT-C): a primary event with its
// quantifier, further events, a primary location (country, location table
// and location code) with direction and extent, and a validity window.
//
// Messages copy cheaply: the expensive part, the resolution of the location
// to road elements, names and a polyline, lives in a body that every copy
// shares through a separately allocated use count. Resolving a message
// installs a new body (set_body), so copies taken earlier keep the old one
// and copies taken afterwards share the new one. Counts are plain integers:
// messages live on the host's thread.
//
// A message may have no body (its handle without count): that is what is
// left when the default body cannot be allocated. It reads as the default
// body (no names, ids or points, no table, no country).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"
#include "traffic/messages/TMCEvent.h"
#include "traffic/messages/TMCMessageBody.h"

namespace zcore {

class TMCMessage {
 public:
  static constexpr uint8_t kNoDirection = 0xFF;
  static constexpr int16_t kNoQuantifier = -1;
  static constexpr uint16_t kNoKey = 0xFFFF;

  // A fresh default body with a count of 1 (no body when memory runs out);
  // event 0 (no message), direction 0xFF, no quantifier, all times unset.
  TMCMessage();
  // Shares the other's body; copies the further events and every field.
  TMCMessage(const TMCMessage& other);
  // Takes the other's body before it lets go of its own, so assigning a
  // message to itself or to a sharer is harmless.
  TMCMessage& operator=(const TMCMessage& other);
  ~TMCMessage();

  // Becomes a default message: the old body is released, a fresh one taken.
  void clear();
  // A message of no event yet on a location: the body's country and
  // table, the location code, direction and extent (what a host decoding a
  // message fills first).
  static TMCMessage at_location(uint8_t country, uint16_t table, uint16_t location, uint8_t direction,
                                uint8_t extent);

  uint16_t get_event_code() const { return event_code; }
  uint16_t get_location_code() const { return location_code; }
  uint8_t get_direction() const { return direction; }
  uint8_t get_extent() const { return extent; }
  int16_t get_quantifier() const { return quantifier; }
  uint32_t get_start_time() const { return start_time; }
  uint32_t get_stop_time() const { return stop_time; }
  uint32_t get_valid_from() const { return valid_from; }
  uint32_t get_valid_until() const { return valid_until; }
  const GVector<TMCEvent>& get_further_events() const { return further_events; }

  // Through the shared body: read only, resolution installs a new body.
  const GVector<ElementId>& get_elements() const { return body().element_ids; }
  const GVector<PackedGeoCoordinate>& get_points() const { return body().points; }
  const GVector<GString>& get_names() const { return body().names; }
  uint16_t get_table_number() const { return body().table_number; }
  uint8_t get_country_code() const { return body().country_code; }
  const TMCMessageBody& body() const;
  bool has_body() const { return m_count != nullptr; }
  // The number of messages sharing the body (0 without body).
  uint32_t body_use_count() const { return m_count ? *m_count : 0; }

  // No road elements yet.
  bool needs_resolution() const;
  // No names or no road elements yet.
  bool wants_resolution() const;

  // Installs a new body, a copy of the given one with a count of its own;
  // the previous body is released. 0, or -1 when memory runs out: the
  // message then keeps its previous body.
  int32_t set_body(const TMCMessageBody& body);

  // Same event, location, direction and key, and bodies of the same table.
  bool operator==(const TMCMessage& other) const;

  // Whether the current UTC time lies inside the validity window: from
  // valid_from (or an earlier start_time) to valid_until (or an earlier
  // stop_time), both ends included. Unset validity (0) is never current.
  bool is_current() const;
  // is_current, and the time has reached valid_from.
  bool has_started() const;
  // The same tests at a given time.
  bool is_current_at(uint32_t now) const;
  bool has_started_at(uint32_t now) const;

  // Fields in their order; callers fill them directly.
  GVector<TMCEvent> further_events;
  uint16_t event_code = 0;
  uint16_t location_code = 0;
  uint8_t direction = kNoDirection;  // 1: the negative direction of the table
  uint8_t extent = 0;
  uint8_t aux_flag = 1;              // carried along, read by nobody
  int16_t quantifier = kNoQuantifier;
  uint32_t start_time = 0;
  uint32_t stop_time = 0;
  uint32_t valid_from = 0;
  uint32_t valid_until = 0;
  uint16_t message_key = kNoKey;

 private:
  // Allocates a default body with a count of 1; false (no body) when memory
  // runs out.
  bool take_fresh_body();
  void share_body_of(const TMCMessage& other);
  void release_body();

  TMCMessageBody* m_body = nullptr;
  uint32_t* m_count = nullptr;
};

// The current UTC time in seconds since 1970, cut to 32 bits.
uint32_t tmc_now();

}  // namespace zcore
