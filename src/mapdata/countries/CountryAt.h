#pragma once
// Country questions about a map position, answered from the country
// quadtrees (package 82) of a map-data manager's data.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class GMapDataManager;

// The country index (0 to 244) at a packed position, kUnknownCountry (245)
// without country data there or without a manager.
uint32_t countryAt(GMapDataManager* manager, const PackedGeoCoordinate& position);

// The alpha-3 code of countryAt (a static text), null for unknown.
const char16_t* country_code_at(const PackedGeoCoordinate& position, GMapDataManager* manager);

// True when traffic keeps left at the position: for a known country when
// its code is a left-hand-traffic code, for an unknown one when the
// position lies in one of the left-hand-traffic boxes.
bool isLeftHandTraffic(const PackedGeoCoordinate& position, GMapDataManager* manager);

}  // namespace zcore
