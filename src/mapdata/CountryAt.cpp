/*
 * Looks up the country at a position, and from it the country code or the driving side. Without a
 * manager, kUnknownCountry goes through the same table and rule.
 */
#include "mapdata/CountryAt.h"

#include "common/CountryCodes.h"
#include "common/LeftHandTraffic.h"
#include "mapdata/GMapDataManager.h"

namespace zcore {

uint32_t countryAt(GMapDataManager* manager, const PackedGeoCoordinate& position) {
  if (!manager) return kUnknownCountry;
  return manager->countries().country_at(position);
}

const char16_t* country_code_at(const PackedGeoCoordinate& position, GMapDataManager* manager) {
  // The country number is used as an index unchecked.
  return country_codes[countryAt(manager, position)];
}

bool isLeftHandTraffic(const PackedGeoCoordinate& position, GMapDataManager* manager) {
  return left_hand_traffic(countryAt(manager, position), position);
}

}  // namespace zcore
