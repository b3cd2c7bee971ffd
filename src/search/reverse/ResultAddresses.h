#pragma once
// The street addresses of place results, filled a batch at a time.
#include <cstdint>

#include "search/records/SearchResult.h"

namespace zcore {

class GMapDataManager;

// Results per batch of fill_result_addresses.
inline constexpr uint32_t kAddressBatch = 10;

// Fills the address (address_at) of up to 10 results from position on,
// with one street-information cache for the batch, and advances position
// past them. True when position has reached the end of the list.
bool fill_result_addresses(GMapDataManager* manager, SearchResultList& results, uint32_t& position);

}  // namespace zcore
