#pragma once
// The road-element record that the fields of an online route reply build
// up: tags 2 (id), 8 (road name), 24 (route name), 25 (point count), 26
// (point), 27 (attributes), 116 (average speed) and 117 (speed limit). Both
// the reply's elements and its nested junction lists are made of them.
//
// A structure that is not valid is refused (kCorruptRecord): a fixed-size
// value of another length, a point before any point count or beyond it, a
// point count larger than the bytes after it can hold, or a record that
// ends without an id or with fewer points than its count.
#include <cstdint>

#include "common/coding/Decode.h"
#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GRoadElement.h"

namespace zcore {

namespace route_reply {
inline constexpr uint8_t kTagCount = 23;
inline constexpr uint8_t kTagId = 2;
inline constexpr uint8_t kTagRoadName = 8;
inline constexpr uint8_t kTagRouteName = 24;
inline constexpr uint8_t kTagPointCount = 25;
inline constexpr uint8_t kTagPoint = 26;
inline constexpr uint8_t kTagAttributes = 27;
inline constexpr uint8_t kTagAverageSpeed = 116;
inline constexpr uint8_t kTagSpeedLimit = 117;
inline constexpr uint8_t kTagJunctions = 86;
inline constexpr uint8_t kTagEnd = 254;
// The package whose elements are ferries whatever their attribute word.
inline constexpr uint32_t kFerryPackage = 62;
inline constexpr uint32_t kFerryBit = 0x800000;
// The fewest bytes of one record: its id field and its end field.
inline constexpr uint32_t kMinRecordBytes = 11 + 3;
inline constexpr uint32_t kPointFieldBytes = 11;
}  // namespace route_reply

class RouteReplyRecord {
 public:
  RouteReplyRecord() = default;
  ~RouteReplyRecord() { clear(); }
  RouteReplyRecord(const RouteReplyRecord&) = delete;
  RouteReplyRecord& operator=(const RouteReplyRecord&) = delete;

  // Takes a field of the record's tags: 0 (also for a text of neither
  // form, which is ignored), kCorruptRecord, kOutOfMemory. bytes_after:
  // the message's bytes after the field.
  Status take(const Decode::Field& f, uint32_t bytes_after);
  static bool is_record_tag(uint8_t tag);

  // The record at its end field, with the ferry and route-name rules;
  // kCorruptRecord without an id or with missing points.
  Status build(GRoadElement& out);
  // Back to no id, no names, no points, attribute word 0, speeds 0.
  void clear();

  bool has_id() const { return m_has_id; }
  const ElementId& id() const { return m_id; }
  uint8_t average_speed() const { return m_average; }

 private:
  ElementId m_id;
  bool m_has_id = false;
  char16_t* m_road_name = nullptr;
  char16_t* m_route_name = nullptr;
  GVector<PackedGeoCoordinate> m_points;
  bool m_has_count = false;
  uint32_t m_written = 0;
  uint32_t m_attributes = 0;
  uint8_t m_average = 0;
  uint8_t m_limit = 0;
};

// The bytes of the message after field i.
uint32_t bytes_after_field(const Decode& message, const Decode::Field& f);

// A nested junction list (the value of tag 86): *out a new list of its
// records (null for an empty message), owned by the caller. 0,
// kCorruptRecord (records before tag 23, or an invalid record, or a
// message that runs past its end), kOutOfMemory; *out is null on failure.
Status parse_junction_elements(const uint8_t* data, uint32_t length, GVector<GRoadElement>** out);

}  // namespace zcore
