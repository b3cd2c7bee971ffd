/*
 * Forms the three paths of an area by joining text, without checking that the files exist:
 * directory /d and key X give /d/CityX.db, /d/CityX.dat and /d/CityX.ref.
 */
#include "search/cityindex/CityIndexFiles.h"

#include "search/records/AddrQuery.h"

namespace zcore {

CityIndexFiles city_index_files(const GString& directory, const GString& key) {
  const GString stem = directory + GString(u"/City") + key;
  return {stem + GString(u".db"), stem + GString(u".dat"), stem + GString(u".ref")};
}

CityIndexFiles city_index_files(const GString& directory, const AddrQuery& query) {
  return city_index_files(directory, query.get_area().length() ? query.get_area() : query.get_country());
}

}  // namespace zcore
