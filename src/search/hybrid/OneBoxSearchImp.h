#pragma once
// The structured search the one-box driver runs each reading through: a
// question with country and city (or postal code), or a country alone. The
// lists handed out belong to the search until reset tells it to forget
// records that the caller moved away.
#include <cstdint>

#include "search/records/AddrResult.h"

namespace zcore {

class AddrQuery;

class OneBoxSearchImp {
 public:
  virtual ~OneBoxSearchImp() = default;
  // Answers into *results (a list the search owns; null when none was
  // made). status, when given, receives 2 when no place was found for the
  // city or postal code.
  virtual uint32_t search(AddrQuery& query, AddrResultList*& results, uint32_t* status) = 0;
  // The answer for a country alone (its capital).
  virtual uint32_t search_country(const char16_t* country, AddrResultList*& results) = 0;
  // Forgets the records handed out by the last search without freeing
  // their texts.
  virtual void reset() = 0;
};

}  // namespace zcore
