#pragma once
// The structured offline address search: the places of the city (or
// postal code) from the city index in the disk cache's root folder; with a
// street, the street and house number inside those places from the map
// tiles; for a full UK postcode, the postcode names of the map data inside
// the places of its sector; for a country alone, its capital.
#include <cstdint>

#include "common/containers/GVector.h"
#include "search/hybrid/AddrSearchEngine.h"
#include "search/hybrid/OneBoxSearchImp.h"
#include "search/records/AddrResult.h"

namespace zcore {

class AddrSearchAbs;
class GGeoArea;
class GMapDataManager;
class PlaceRecord;
class StreetNameSearch;
class TileAddrSearch;

class HybridAddrSearch : public OneBoxSearchImp {
 public:
  // What the searches did since construction (for benchmarks).
  struct Counters {
    uint32_t searches = 0;        // searches with a country and a city
    uint32_t tile_searches = 0;   // street steps that ran the tile search
    uint32_t tile_qnodes = 0;     // street-index QNodes those scanned
  };

  explicit HybridAddrSearch(GMapDataManager& manager);
  ~HybridAddrSearch() override;
  HybridAddrSearch(const HybridAddrSearch&) = delete;
  HybridAddrSearch& operator=(const HybridAddrSearch&) = delete;

  // 2 without country or city (nothing touched). Otherwise the old city
  // answers are freed, results is set to null, and: with a street, the
  // city index's places (status 2 and no street step when none and status
  // is given), then search_streets; with exactly "GBR" and a full UK
  // postcode, the city index asked for its sector and the street-name
  // search for the whole postcode inside those places; else the located
  // places. A source's failure is answered as it came, results left null.
  uint32_t search(AddrQuery& query, AddrResultList*& results, uint32_t* status) override;
  uint32_t search_country(const char16_t* country, AddrResultList*& results) override;
  // Empties the city answers, the tile search's answers and the country
  // answers without freeing their texts.
  void reset() override;

  // The tile search for the street inside the places: nothing (0, results
  // untouched) without street or without a place with an extent.
  uint32_t search_streets(AddrQuery& query, const GVector<PlaceRecord*>& places, AddrResultList*& results);
  // Replaces *list by a new list of one city answer per place: city
  // "name" or "name (region)", the place's position, house number -1,
  // score 1. A place without names gives no city text.
  static void places_to_results(AddrResultList*& list, const GVector<PlaceRecord*>& places);
  // The boxes of the places that have an extent.
  static void city_areas(const GVector<PlaceRecord*>& places, GVector<const GGeoArea*>& areas);

  const Counters& counters() const { return m_counters; }

 protected:
  // The sources, each one call (tests record what they are asked).
  // The city index: its word search (located: unlocated places dropped),
  // trimmed to the question's maximum.
  virtual uint32_t city_places(AddrQuery& query, bool located, GVector<PlaceRecord*>& places);
  virtual uint32_t street_names(const GVector<const GGeoArea*>& areas, const char16_t* text,
                                GVector<PlaceRecord*>& places, uint16_t maximum);
  virtual uint32_t tile_streets(const GVector<const GGeoArea*>& areas, bool postal_code, const char16_t* street,
                                int32_t house_number, uint32_t maximum, AddrResultList*& results);

 private:
  void free_city_results();

  GMapDataManager& m_manager;
  AddrSearchEngine* m_engine;
  AddrSearchAbs* m_city_index;
  StreetNameSearch* m_street_names;
  TileAddrSearch* m_tiles;
  AddrResultList* m_city_results = nullptr;
  Counters m_counters;
};

}  // namespace zcore
