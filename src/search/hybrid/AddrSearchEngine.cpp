/*
 * Answers a country question with one place: the code gives the capital's position, reverse
 * geocoding gives the city there, and both go into a single answer. The engine owns the answer
 * list and its texts; callers get a pointer to it, and the next search empties it.
 */
#include "search/hybrid/AddrSearchEngine.h"

#include "common/countries/CountryCapitals.h"
#include "common/countries/CountryNames.h"
#include "common/core/Status.h"
#include "common/records/AddrRecord.h"
#include "mapdata/names/StreetInfo.h"
#include "search/reverse/ReverseGeocode.h"
#include "search/reverse/UsableAddress.h"

namespace zcore {

AddrSearchEngine::AddrSearchEngine(GMapDataManager& manager) : m_manager(manager) {}

AddrSearchEngine::~AddrSearchEngine() { free_addr_results(m_answers); }

uint32_t AddrSearchEngine::search_country(const char16_t* country, AddrResultList*& out) {
  free_addr_results(m_answers);
  // Set before the first return, so a failure hands out the emptied list.
  out = &m_answers;
  PackedGeoCoordinate capital{0, 0};
  if (country_capital(country, capital) != 0) return 1;
  AddrRecord record;
  StreetInfo info;
  const Status status = reverse_geocode(&m_manager, capital, record, &info, nullptr, nullptr);
  if (!is_usable_address(status, record, AddressPart::kCity)) return status;
  GString street(record.city);
  street.append(u'/');
  // Only a to z are raised; other letters stay as they are. A null name leaves just the city and
  // the slash.
  for (const char16_t* p = country_name_from_code(country); p && *p; ++p)
    street.append(*p >= u'a' && *p <= u'z' ? static_cast<char16_t>(*p - u'a' + u'A') : *p);
  GString city(record.city);
  AddrResult answer = empty_addr_result();
  answer.x = capital.x;
  answer.y = capital.y;
  answer.street = take_text(street);
  answer.city = take_text(city);
  if (m_answers.push_back(answer) != 0) {
    // The list did not take the answer, so its two texts are freed here.
    free_addr_result_texts(answer);
    return kOutOfMemory;
  }
  return 0;
}

}  // namespace zcore
