#pragma once
// The country search of the hybrid address search: a country named alone
// is answered by its capital, with the capital's city from reverse
// geocoding.
#include <cstdint>

#include "search/records/AddrResult.h"

namespace zcore {

class GMapDataManager;

class AddrSearchEngine {
 public:
  explicit AddrSearchEngine(GMapDataManager& manager);
  // Frees the country answers.
  ~AddrSearchEngine();
  AddrSearchEngine(const AddrSearchEngine&) = delete;
  AddrSearchEngine& operator=(const AddrSearchEngine&) = delete;

  // Empties the country answers (freeing their texts) and points out at
  // them. 1 for a code without capital; the reverse geocoder's status when
  // its record of the capital has no usable city (status 0, or 1 with a
  // city); else 0 with one answer: street "<city>/<COUNTRY NAME>", city,
  // the capital's position.
  uint32_t search_country(const char16_t* country, AddrResultList*& out);

  AddrResultList& country_answers() { return m_answers; }

 private:
  GMapDataManager& m_manager;
  AddrResultList m_answers;
};

}  // namespace zcore
