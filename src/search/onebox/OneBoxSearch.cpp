/*
 * Answers a free text by running its readings one after another and merging what they find.
 * search_near derives a default country and city from a position, search parses and filters the
 * readings, run_readings consumes them from the front, and run_reading turns one into structured
 * questions. m_results has two roles: it carries a reading's answers out of run_reading, to be
 * moved into one of three local lists, and at the end it receives the merged answer. Appending
 * leaves both lists referring to the same texts, so after a successful append the source has to be
 * forgotten, not freed.
 */
#include "search/onebox/OneBoxSearch.h"

#include "common/records/AddrRecord.h"
#include "common/text/WideString.h"
#include "common/threads/ThreadBase.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/names/StreetInfo.h"
#include "search/freetext/FieldCodes.h"
#include "search/freetext/ReadingFields.h"
#include "search/freetext/ReadingFilters.h"
#include "search/freetext/ReadingRecords.h"
#include "search/SearchStatus.h"
#include "search/hybrid/HybridAddrSearch.h"
#include "search/onebox/ResultOrder.h"
#include "search/records/AddrQuery.h"
#include "search/reverse/ReverseGeocode.h"
#include "search/reverse/UsableAddress.h"

namespace zcore {

namespace {

// Moves every record of from to the end of to and forgets from; when to
// cannot grow, from's texts are freed instead.
void move_all(AddrResultList& to, AddrResultList& from) {
  if (append_addr_results(to, from, from.size()) == 0) forget_addr_results(from);
  else free_addr_results(from);
}

}  // namespace

// m_owned is declared before m_imp, so it is already built when m_imp takes its pointer.
OneBoxSearch::OneBoxSearch(GMapDataManager& manager)
    : m_parser(std::make_unique<AddrTokenParser>()),
      m_manager(manager),
      m_owned(std::make_unique<HybridAddrSearch>(manager)),
      m_imp(m_owned.get()) {}

OneBoxSearch::OneBoxSearch(GMapDataManager& manager, OneBoxSearchImp& imp)
    : m_parser(std::make_unique<AddrTokenParser>()), m_manager(manager), m_imp(&imp) {}

// m_owned is null when the search was lent by the caller, so a lent one is left alone. The texts
// in m_results need the explicit free.
OneBoxSearch::~OneBoxSearch() {
  m_owned.reset();
  m_parser.reset();
  free_results(m_results);
  m_readings.clear();
}

uint32_t OneBoxSearch::search_near(const char16_t* text, const PackedGeoCoordinate& position,
                                   AddrResultList*& results, uint16_t maximum) {
  const char16_t* country = country_code_at(position, &m_manager);
  AddrRecord record;
  StreetInfo info;
  const Status status = reverse_geocode(&m_manager, position, record, &info, nullptr, nullptr);
  const bool usable = is_usable_address(status, record, AddressPart::kCity) && record.city.length() != 0;
  m_centre = position;
  // The city pointer refers into record, which therefore has to live until search returns.
  return search(text, country, usable ? record.city.c_str() : nullptr, results, maximum);
}

uint32_t OneBoxSearch::search(const char16_t* text, const char16_t* default_country, const char16_t* default_city,
                              AddrResultList*& results, uint32_t maximum) {
  free_results(m_results);
  results = &m_results;
  m_parser->parse(text, m_tokens, m_readings);
  filter_readings(m_tokens, m_readings, default_city, default_country);
  if (m_readings.empty()) return 0;
  return run_readings(default_country, default_city, results, maximum);
}

uint32_t OneBoxSearch::run_readings(const char16_t* default_country, const char16_t* default_city,
                                    AddrResultList*& results, uint32_t maximum) {
  // Needed although search has emptied the list, because this method can also be called directly
  // with readings set beforehand.
  free_results(m_results);
  AddrResultList countries, cities, streets;
  while (!m_readings.empty() && !ThreadBase::stop_requested()) {
    // A copy, because the entry is erased before the reading is used again for pruning and for
    // choosing a list.
    const GString reading = m_readings[0];
    AddrResultList* found = nullptr;
    const uint32_t status = run_reading(reading, default_country, default_city, found);
    m_readings.erase(0, 1);
    if (status != 0) {
      if (!m_readings.empty()) prune_after_failure(m_readings, reading, status);
      continue;
    }
    const bool country = count_field(reading, kFieldCountry) != 0;
    const bool place = count_field(reading, kFieldCity) != 0 || count_field(reading, kFieldPostalCode) != 0;
    // A country without city or postal code counts as a country answer even when the reading has a
    // street; otherwise a street decides between the street and city lists.
    AddrResultList& to = country && !place                          ? countries
                         : count_field(reading, kFieldStreet) != 0 ? streets
                                                                    : cities;
    // Also leaves m_results empty for the next reading.
    move_all(to, m_results);
  }
  merge_results(m_centre, countries, cities, streets, m_results, maximum);
  results = &m_results;
  return 0;
}

uint32_t OneBoxSearch::run_reading(const GString& reading, const char16_t* default_country,
                                   const char16_t* default_city, AddrResultList*& results) {
  ++m_counters.readings;
  GVector<AddrRecord> records;
  const uint32_t built = readings_to_records(m_tokens, reading, default_country, default_city, records);
  results = &m_results;
  if (built != 0) return built;
  AddrResultList local;
  uint32_t status = 0;  // the reading's status word
  for (const AddrRecord& record : records) {
    if (ThreadBase::stop_requested()) break;
    const int32_t number = wide_to_long(record.house_number.c_str());
    const bool postal = record.postal_code.length() != 0;
    AddrQuery query;
    query.set_country(record.country);
    query.set_city(postal ? record.postal_code : record.city);
    query.set_street(record.street);
    query.set_house_number(number > 0 ? static_cast<uint32_t>(number) : 0);
    query.set_max_results(kQueryMaximum);
    AddrResultList* answers = nullptr;
    // Starts from the previous status, so search_country, which is given no word, leaves the
    // status as it was.
    uint32_t word = status;
    ++m_counters.searches;
    const uint32_t answered = !postal && record.city.length() == 0
                                  ? m_imp->search_country(record.country.c_str(), answers)
                                  : m_imp->search(query, answers, &word);
    if (answered != 0) continue;
    status = word == kSearchNoCity && postal ? kSearchNoPostalCode : word;
    if (!answers || answers->empty()) continue;
    // Once the records are in local, the search has to forget them, or both would free the same
    // texts. After a failed append the search remains their owner.
    if (append_addr_results(local, *answers, answers->size()) == 0) m_imp->reset();
  }
  // With two candidate countries and no answer from either, the result is still 0, so run_readings
  // does not prune later readings because of one country's failure.
  if (!local.empty() || records.size() > 1) status = 0;
  move_all(m_results, local);
  return status;
}

void OneBoxSearch::merge_results(const PackedGeoCoordinate& centre, AddrResultList& countries, AddrResultList& cities,
                                 AddrResultList& streets, AddrResultList& result, uint32_t maximum) {
  free_results(result);
  order_city_answers(cities, centre);
  order_street_answers(streets, centre);
  const AnswerBudget budget = answer_budget(cities.size(), streets.size(), maximum);
  // The surplus is freed while the lists still hold it, since forgetting them below would lose the
  // texts. With maximum 10, 8 cities and 9 streets the budget is 3 and 7, so 5 cities and 2
  // streets are freed here.
  free_addr_results_from(cities, budget.cities);
  free_addr_results_from(streets, budget.streets);
  move_all(result, countries);
  if (append_addr_results(result, cities, budget.cities) != 0) free_addr_results_from(cities, 0);
  if (append_addr_results(result, streets, budget.streets) != 0) free_addr_results_from(streets, 0);
  forget_addr_results(cities);
  forget_addr_results(streets);
}

}  // namespace zcore
