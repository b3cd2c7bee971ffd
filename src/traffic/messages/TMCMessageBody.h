#pragma once
// The part of a traffic message that resolution fills: the names of the
// roads its location covers, their road elements and the location's
// polyline, with the location table and country it was resolved against.
// Messages share one body through a use count (TMCMessage); a body is never
// edited while shared: resolution builds a new one and installs it.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

struct TMCMessageBody {
  static constexpr uint16_t kNoTable = 0xFFFF;
  static constexpr uint8_t kNoCountry = 0xFF;

  GVector<GString> names;
  GVector<ElementId> element_ids;
  GVector<PackedGeoCoordinate> points;
  uint32_t aux[4] = {0, 0, 0, 0};  // carried along, read by nobody
  uint16_t table_number = kNoTable;
  uint8_t country_code = kNoCountry;

  // Makes this body a copy of other: names share their string values, ids
  // and points are copied. False when memory runs out (the body is then
  // partly filled and must be thrown away).
  bool copy_from(const TMCMessageBody& other);
};

}  // namespace zcore
