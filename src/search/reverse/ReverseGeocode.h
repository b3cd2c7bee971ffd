#pragma once
// Reverse geocoding: the address of a position from the road element
// nearest to it, its street information and the areas of the side the
// position lies on.
#include <cstdint>

#include "common/core/Status.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/records/AddrRecord.h"
#include "mapdata/names/StreetInfo.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;
class GStreetInfoCache;

// Houses numbered 1 to this many are written; other computed numbers leave
// the house number empty.
inline constexpr int32_t kMaxHouseNumber = 4096;

// The address of a position. The record is cleared first. The element is
// the given one (side flag 0, position along 1/4096) or the road element
// of classes 0 to 8 nearest to the position; its street information comes
// through cache (null: a temporary one). The side read is the left one
// (index 0) when the street has numbers, the position lies left of the
// element and the left side has a first number, else the right one; city,
// district (dropped when it equals the city), postal code and house number
// (interpolated between that side's first number and its extent) come from
// that side. Street: the name, else the alternative name. Country: the
// alpha-3 code at the position, when known. 0 when city, district, postal
// code, street and house number are all present (the record's position is
// then the asked one), else 1 with position 0, 0; the nearest-road search's
// status (0x58000001 when no road lies near) or the street-information
// status when those fail, with the record empty. info: a work record (null:
// a local one). matched, when given, receives the point of the element's
// polyline at the position along (left as it was when the polyline cannot
// be read).
Status reverse_geocode(GMapDataManager* manager, const PackedGeoCoordinate& position, AddrRecord& record,
                       StreetInfo* info, const ElementId* element, GStreetInfoCache* cache,
                       PackedGeoCoordinate* matched = nullptr);

// What address_at needs: the manager and one street-information cache.
struct AddressAtContext {
  GMapDataManager* manager = nullptr;
  GStreetInfoCache* cache = nullptr;
};

// The lighter form for place results: empties city, district, postal code,
// street and house number and zeroes the position (element id and country
// stay), always searches the nearest element, takes the street name only
// and looks up no country. 0 after the record was filled, complete or not
// (a complete one gets the position); the look-ups' status when they fail.
Status address_at(const AddressAtContext& context, const PackedGeoCoordinate& position, AddrRecord& record,
                  StreetInfo* info);

// The house number of a street side: start + ((span x position along) >>
// 12) in wrap-around 32-bit arithmetic, with the start's parity under
// scheme 1; 0 when the side has no numbers (scheme 0 or a negative start).
int32_t interpolated_house_number(const StreetInfo& info, uint32_t side, uint32_t position_along);

}  // namespace zcore
