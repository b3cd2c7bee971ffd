#pragma once
// The street-geometry reply of the query service: a message of request
// type 5 that repeats the request's location (tags 110 to 114) and carries
// the location's road names, element ids and polyline. Replies are
// untrusted: see parse_qs_geometry_reply for what is refused.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"

namespace zcore::internal {

struct QSGeometryReply {
  uint16_t country = 0;
  uint16_t table = 0;
  uint16_t location = 0;
  uint8_t direction = 0;
  uint8_t extent = 0;
  GVector<GString> names;
  GVector<ElementId> element_ids;
  GVector<PackedGeoCoordinate> points;
};

// 0 and the reply in out, or -1 (out unchanged) when the message is not a
// complete reply of type 5, a location field is missing or not 2 bytes
// (direction and extent above 255 included), a name is not a valid text
// (as in text replies) or there are more than kQSMaxGeometryNames, the id
// or point field repeats or its length is no multiple of 8, or there is
// no point; or when memory runs out.
int32_t parse_qs_geometry_reply(const uint8_t* data, uint32_t size, QSGeometryReply& out);

}  // namespace zcore::internal
