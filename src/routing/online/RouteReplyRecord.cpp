/*
 * Turns the tagged fields of an online route reply into road elements. Fields collect in one
 * RouteReplyRecord until an end field; build() then makes the element and clear() readies the
 * record for the next. parse_junction_elements drives this cycle for a nested list: a count field
 * must open the list before any record field, and the first error ends the parse. Texts taken from
 * fields belong to the record until it is cleared or destroyed.
 */
#include "routing/online/RouteReplyRecord.h"

#include <algorithm>
#include <new>

#include "common/memory/Mem.h"

namespace zcore {

using namespace route_reply;

namespace {

// Each byte is widened before shifting, so a high top byte cannot run into the sign bit of an int.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A text field of either form replaces the slot; other values are ignored.
void take_text(const Decode::Field& f, char16_t*& slot) {
  // The old text is freed only once a new one has been read, so an ignored field leaves the slot
  // as it was.
  char16_t* text = nullptr;
  if (f.get_wstring(&text) != 1) return;
  if (slot) mem_free(&slot);
  slot = text;
}

}  // namespace

// f must come from this message, since its end is found by pointer distance from the message's
// first byte.
uint32_t bytes_after_field(const Decode& message, const Decode::Field& f) {
  const uint32_t end = static_cast<uint32_t>(f.value - message.bytes()) + f.length;
  return message.byte_count() - end;
}

// The count and end tags are left out: they frame records and the parser handles them itself.
bool RouteReplyRecord::is_record_tag(uint8_t tag) {
  switch (tag) {
    case kTagId:
    case kTagRoadName:
    case kTagRouteName:
    case kTagPointCount:
    case kTagPoint:
    case kTagAttributes:
    case kTagAverageSpeed:
    case kTagSpeedLimit:
      return true;
    default:
      return false;
  }
}

Status RouteReplyRecord::take(const Decode::Field& f, uint32_t bytes_after) {
  switch (f.tag) {
    case kTagId:
      if (f.length != 8) return kCorruptRecord;
      m_id = ElementId{le32(f.value), le32(f.value + 4)};
      m_has_id = true;
      return kOk;
    case kTagRoadName:
      take_text(f, m_road_name);
      return kOk;
    case kTagRouteName:
      take_text(f, m_route_name);
      return kOk;
    case kTagPointCount: {
      if (f.length != 4) return kCorruptRecord;
      // With 25 bytes left, 25 / 11 allows two points, and a count of 3 is refused.
      const uint32_t n = le32(f.value);
      // Each point is a field of its own: a count the rest cannot hold is
      // refused before anything is allocated.
      if (n > bytes_after / kPointFieldBytes) return kCorruptRecord;
      // A repeated count starts the points afresh, so m_written must return to 0 with it.
      m_points.clear();
      if (m_points.resize(n) != 0) return kOutOfMemory;
      m_has_count = true;
      m_written = 0;
      return kOk;
    }
    case kTagPoint:
      // Points fill the sized list in order of arrival; one beyond the count would write past its
      // end.
      if (f.length != 8 || !m_has_count || m_written >= m_points.size()) return kCorruptRecord;
      m_points[m_written++] = PackedGeoCoordinate{le32(f.value), le32(f.value + 4)};
      return kOk;
    case kTagAttributes:
      if (f.length != 4) return kCorruptRecord;
      m_attributes = le32(f.value);
      return kOk;
    case kTagAverageSpeed:
      if (f.length != 1) return kCorruptRecord;
      m_average = f.value[0];
      return kOk;
    case kTagSpeedLimit:
      if (f.length != 1) return kCorruptRecord;
      m_limit = f.value[0];
      return kOk;
    default:
      return kOk;
  }
}

Status RouteReplyRecord::build(GRoadElement& out) {
  // Without a count field both numbers are 0, so a record with no points passes; a count of 3 with
  // two points read does not.
  if (!m_has_id || m_written != m_points.size()) return kCorruptRecord;
  uint32_t attributes = m_attributes;
  if (m_id.package() == kFerryPackage) attributes |= kFerryBit;
  const char16_t* route = (attributes & kRoadNoRouteName) ? nullptr : m_route_name;
  // Built aside and checked first, so out stays unchanged on failure.
  GRoadElement built(m_id, m_points, attributes, m_road_name, route, m_limit, m_average, 0);
  if (!built.ok()) return kOutOfMemory;
  out = built;
  return kOk;
}

void RouteReplyRecord::clear() {
  m_id = ElementId{};
  m_has_id = false;
  if (m_road_name) mem_free(&m_road_name);
  if (m_route_name) mem_free(&m_route_name);
  m_points.clear();
  m_has_count = false;
  m_written = 0;
  m_attributes = 0;
  m_average = m_limit = 0;
}

Status parse_junction_elements(const uint8_t* data, uint32_t length, GVector<GRoadElement>** out) {
  *out = nullptr;
  const Decode message(data, length, Decode::kAuto);
  if (!message.is_complete()) return kCorruptRecord;
  GVector<GRoadElement>* list = nullptr;
  RouteReplyRecord record;
  Status s = kOk;
  for (uint32_t i = 0; i < message.get_field_count() && s == kOk; ++i) {
    const Decode::Field& f = message[i];
    const uint32_t after = bytes_after_field(message, f);
    if (f.tag == kTagCount) {
      // A second count would replace the list and lose the records already in it, so it is
      // refused.
      if (f.length != 4 || list) {
        s = kCorruptRecord;
        break;
      }
      list = new (std::nothrow) GVector<GRoadElement>();
      if (!list) return kOutOfMemory;
      // Never more room than the bytes present can hold records.
      if (list->reserve(std::min(le32(f.value), after / kMinRecordBytes)) != 0) s = kOutOfMemory;
    } else if (RouteReplyRecord::is_record_tag(f.tag) || f.tag == kTagEnd) {
      if (!list) {
        s = kCorruptRecord;
      } else if (f.tag != kTagEnd) {
        s = record.take(f, after);
      } else {
        GRoadElement built;
        s = record.build(built);
        if (s == kOk && list->push_back(built) != 0) s = kOutOfMemory;
        // Without this, the next record would inherit names, speeds and the id from this one.
        record.clear();
      }
    }
  }
  // A record left open at the end was cut off.
  if (s == kOk && record.has_id()) s = kCorruptRecord;
  // The list goes to the caller only on success. It may still be null here, which delete accepts.
  if (s != kOk) {
    delete list;
    return s;
  }
  *out = list;
  return kOk;
}

}  // namespace zcore
