#include "search/reverse/ResultAddresses.h"

#include "mapdata/names/GStreetInfoCache.h"
#include "search/reverse/ReverseGeocode.h"

namespace zcore {

bool fill_result_addresses(GMapDataManager* manager, SearchResultList& results, uint32_t& position) {
  // A fresh cache per batch: neighbouring places share street packages,
  // and nothing outlives the batch.
  GStreetInfoCache cache(manager);
  const AddressAtContext context{manager, &cache};
  for (uint32_t n = 0; n < kAddressBatch && position < results.size(); ++n, ++position) {
    SearchResult& r = results[position];
    address_at(context, PackedGeoCoordinate{r.head.x, r.head.y}, r.address, nullptr);
  }
  return position >= results.size();
}

}  // namespace zcore
