#pragma once
// The city index search behind zcore::AddrSearchAbs. Results are appended
// to the caller's list of owned records.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

class AddrQuery;
class PlaceRecord;

class AddrSearchImp {
 public:
  virtual ~AddrSearchImp() = default;
  // The places reachable from every word of the question's city text.
  virtual uint32_t search_words(AddrQuery& query, GVector<PlaceRecord*>& results) = 0;
  // The places whose first name begins with the city text; *total counts
  // the matches, those the maximum left unexamined included.
  virtual uint32_t search_prefix(AddrQuery& query, uint32_t* total, GVector<PlaceRecord*>& results) = 0;
};

}  // namespace zcore
