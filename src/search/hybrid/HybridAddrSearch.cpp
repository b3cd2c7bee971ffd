/*
 * Routes a structured address question to its sources and owns the answer lists. search takes one
 * of three paths: a street goes from the city's places to the tile search, a full UK postcode from
 * its sector's places to the street-name search, and other questions end with the places
 * themselves. Places are intermediate: they are turned into boxes or answers and deleted on
 * return. Callers get pointers to lists owned by this object or its parts, so results must be used
 * before the next search.
 */
#include "search/hybrid/HybridAddrSearch.h"

#include <algorithm>

#include "common/core/Status.h"
#include "common/text/PostalCode.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/SearchStatus.h"
#include "search/postal/UkPostcode.h"
#include "search/records/AddrQuery.h"
#include "search/streets/StreetNameSearch.h"
#include "search/tiles/TileAddrSearch.h"

namespace zcore {

namespace {

// Place records owned by a search step, deleted on every return.
struct PlaceList {
  GVector<PlaceRecord*> records;
  ~PlaceList() { AddrSearchAbs::trim(records, 0); }
};

}  // namespace

HybridAddrSearch::HybridAddrSearch(GMapDataManager& manager)
    : m_manager(manager),
      m_engine(new AddrSearchEngine(manager)),
      m_city_index(new AddrSearchAbs(manager.disk_cache().root())),
      m_street_names(new StreetNameSearch(manager)),
      m_tiles(new TileAddrSearch) {}

// Lists handed out through results die here, the country and tile answers with the parts that own
// them.
HybridAddrSearch::~HybridAddrSearch() {
  delete m_engine;
  delete m_city_index;
  delete m_street_names;
  delete m_tiles;
  free_city_results();
}

void HybridAddrSearch::free_city_results() {
  if (!m_city_results) return;
  free_addr_results(*m_city_results);
  delete m_city_results;
  m_city_results = nullptr;
}

uint32_t HybridAddrSearch::search(AddrQuery& query, AddrResultList*& results, uint32_t* status) {
  if (query.get_country().length() == 0 || query.get_city().length() == 0) return kSearchNoCity;
  free_city_results();
  results = nullptr;
  ++m_counters.searches;
  PlaceList places;
  if (query.get_street().length() != 0) {
    const uint32_t found = city_places(query, false, places.records);
    if (found != 0) return found;
    // status is written only when no place is found, so the caller sets its starting value.
    // Without status the empty list goes on to search_streets, which answers 0 and leaves results
    // null.
    if (status && places.records.empty()) {
      *status = kSearchNoCity;
      return 0;
    }
    return search_streets(query, places.records, results);
  }
  const char16_t* city = query.get_city().c_str();
  if (query.get_country().equals(u"GBR") && is_uk_postcode(city, true)) {
    // The sector goes into a copy, since the whole postcode in query is still needed for the name
    // search below.
    AddrQuery sector(query);
    sector.set_city(uk_postcode_sector(city));
    const uint32_t found = city_places(sector, false, places.records);
    if (found != 0) return found;
    if (status && places.records.empty()) *status = kSearchNoCity;
    GVector<const GGeoArea*> areas;
    city_areas(places.records, areas);
    PlaceList postcodes;
    // street_names takes 16 bits: a maximum of 70000 becomes 65535 here, where a bare cast would
    // give 4464.
    const uint16_t maximum = static_cast<uint16_t>(std::min<uint32_t>(query.get_max_results(), 0xFFFF));
    const uint32_t named = street_names(areas, city, postcodes.records, maximum);
    if (named != 0) return named;
    places_to_results(m_city_results, postcodes.records);
    results = m_city_results;
    return 0;
  }
  // Asks for located places because each answer carries the place's position; the other two paths
  // drop places without an extent in city_areas instead.
  const uint32_t found = city_places(query, true, places.records);
  if (found != 0) return found;
  if (status && places.records.empty()) *status = kSearchNoCity;
  places_to_results(m_city_results, places.records);
  results = m_city_results;
  return 0;
}

uint32_t HybridAddrSearch::search_streets(AddrQuery& query, const GVector<PlaceRecord*>& places,
                                          AddrResultList*& results) {
  GVector<const GGeoArea*> areas;
  city_areas(places, areas);
  if (query.get_street().length() == 0 || areas.empty()) return 0;
  // The city field may hold a postal code, and the tile search is told which of the two it is.
  const bool postal = is_postal_code(query.get_city().c_str(), query.get_country().c_str());
  // Capped before the change to a signed type: 4294967295 becomes 2147483647 instead of -1.
  const int32_t number = static_cast<int32_t>(std::min<uint32_t>(query.get_house_number(), INT32_MAX));
  return tile_streets(areas, postal, query.get_street().c_str(), number, query.get_max_results(), results);
}

uint32_t HybridAddrSearch::search_country(const char16_t* country, AddrResultList*& results) {
  return m_engine->search_country(country, results);
}

void HybridAddrSearch::reset() {
  // Only the answers are forgotten; the list object stays for the next search or the destructor to
  // delete. The texts need another owner by now, or they leak.
  if (m_city_results && !m_city_results->empty()) forget_addr_results(*m_city_results);
  forget_addr_results(m_tiles->answers());
  forget_addr_results(m_engine->country_answers());
}

void HybridAddrSearch::places_to_results(AddrResultList*& list, const GVector<PlaceRecord*>& places) {
  if (list) {
    free_addr_results(*list);
    delete list;
  }
  list = new AddrResultList;
  for (const PlaceRecord* place : places) {
    AddrResult answer = empty_addr_result();
    // Only the first name of each kind is used: Springfield with the second name Illinois gives
    // Springfield (Illinois).
    if (!place->names().empty()) {
      GString city(place->names()[0]->text);
      if (!place->second_names().empty()) {
        city.append(u" (");
        city.append(place->second_names()[0]->text);
        city.append(u')');
      }
      answer.city = take_text(city);
    }
    answer.x = place->x;
    answer.y = place->y;
    answer.house_number = -1;
    answer.score = 1;
    if (list->push_back(answer) != 0) {
      // The list did not take this answer, so its text is freed here; the answers before it stay.
      free_addr_result_texts(answer);
      return;
    }
  }
}

// Gathers pointers, not copies of the boxes, so callers keep the places alive while areas is in
// use.
void HybridAddrSearch::city_areas(const GVector<PlaceRecord*>& places, GVector<const GGeoArea*>& areas) {
  areas.clear();
  for (const PlaceRecord* place : places)
    if (place->has_extent() && areas.push_back(place->bbox()) != 0) return;
}

uint32_t HybridAddrSearch::city_places(AddrQuery& query, bool located, GVector<PlaceRecord*>& places) {
  return located ? m_city_index->search_located(query, places) : m_city_index->search(query, places);
}

uint32_t HybridAddrSearch::street_names(const GVector<const GGeoArea*>& areas, const char16_t* text,
                                        GVector<PlaceRecord*>& places, uint16_t maximum) {
  return m_street_names->search(areas, text, places, maximum);
}

uint32_t HybridAddrSearch::tile_streets(const GVector<const GGeoArea*>& areas, bool postal_code,
                                        const char16_t* street, int32_t house_number, uint32_t maximum,
                                        AddrResultList*& results) {
  const GVector<uint32_t> no_scores;
  const GVector<ElementId> no_cities, no_streets;
  const Status status = m_tiles->search(m_manager, areas, no_scores, u"", postal_code, street, house_number, no_cities,
                                        no_streets, maximum, false);
  // Counted before the status is looked at, so failed runs count too.
  ++m_counters.tile_searches;
  m_counters.tile_qnodes += m_tiles->counters().qnodes;
  // Points at the tile search's own list; on failure results keeps its value, which is null when
  // the call came through search.
  if (status == 0) results = &m_tiles->answers();
  return status;
}

}  // namespace zcore
