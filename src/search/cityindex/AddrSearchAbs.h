#pragma once
// The city index search as the hybrid address search owns it: the word
// search and the prefix search of a zcore::SqlAddrSearch on the city-index
// directory, with the trims the hybrid search asks for. Statuses are 0.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

class AddrQuery;
class AddrSearchImp;
class PlaceRecord;

class AddrSearchAbs final {
 public:
  explicit AddrSearchAbs(const GString& directory);
  ~AddrSearchAbs();
  AddrSearchAbs(const AddrSearchAbs&) = delete;
  AddrSearchAbs& operator=(const AddrSearchAbs&) = delete;

  // search_words, then the list trimmed to the question's maximum (0 keeps all).
  virtual uint32_t search(AddrQuery& query, GVector<PlaceRecord*>& results);
  // search_words, the records at (0, 0) dropped, then trimmed as search.
  virtual uint32_t search_located(AddrQuery& query, GVector<PlaceRecord*>& results);
  virtual uint32_t search_prefix(AddrQuery& query, uint32_t* total, GVector<PlaceRecord*>& results);
  virtual uint32_t search_words(AddrQuery& query, GVector<PlaceRecord*>& results);

  // Deletes records from the last backwards until maximum remain.
  static void trim(GVector<PlaceRecord*>& results, uint32_t maximum);
  // Deletes the records whose x and y are both 0; the others keep their order.
  static void drop_unlocated(GVector<PlaceRecord*>& results);

  AddrSearchImp* implementation() { return m_imp; }

 private:
  AddrSearchImp* m_imp;
};

}  // namespace zcore
