/*
 * Looks up the country index for a position through the manager, then uses that index to pick a
 * code or decide the traffic side.
 */
#include "mapdata/countries/CountryAt.h"

#include "common/countries/CountryCodes.h"
#include "common/countries/LeftHandTraffic.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

uint32_t countryAt(GMapDataManager* manager, const PackedGeoCoordinate& position) {
  if (!manager) return kUnknownCountry;
  return manager->countries().country_at(position);
}

const char16_t* country_code_at(const PackedGeoCoordinate& position, GMapDataManager* manager) {
  // The index is not checked here, so the table needs a slot for kUnknownCountry too.
  return country_codes[countryAt(manager, position)];
}

bool isLeftHandTraffic(const PackedGeoCoordinate& position, GMapDataManager* manager) {
  return left_hand_traffic(countryAt(manager, position), position);
}

}  // namespace zcore
