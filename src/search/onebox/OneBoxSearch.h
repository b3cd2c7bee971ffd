#pragma once
// The free-text address search near a position: the text is cut into
// tokens, every plausible reading of the tokens as address fields is run
// through a structured search in table order (a failed reading removes the
// later readings that would fail the same way), and what was found is
// merged into one list: country answers, then city answers, then street
// answers, the last two ordered and shared out under the maximum.
#include <cstdint>
#include <memory>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/GString.h"
#include "search/freetext/AddrTokenParser.h"
#include "search/records/AddrResult.h"

namespace zcore {

class GMapDataManager;
class OneBoxSearchImp;

class OneBoxSearch {
 public:
  // The structured search each record of a reading goes to.
  static constexpr uint32_t kQueryMaximum = 1024;

  // What the searches did since construction (for benchmarks).
  struct Counters {
    uint32_t readings = 0;  // readings run
    uint32_t searches = 0;  // calls of the structured search (search and search_country)
  };

  // With a hybrid address search of its own on the manager.
  explicit OneBoxSearch(GMapDataManager& manager);
  // With the given structured search (not owned), which must outlive this.
  OneBoxSearch(GMapDataManager& manager, OneBoxSearchImp& imp);
  // Frees the texts of every result.
  ~OneBoxSearch();
  OneBoxSearch(const OneBoxSearch&) = delete;
  OneBoxSearch& operator=(const OneBoxSearch&) = delete;

  // The answers for a text near a packed position: the default country is
  // the one at the position, the default city that of its reverse-geocoded
  // record when usable (status 0, or 1 with a city). 0; results points at
  // the object's list until the next search or the destructor. A worker
  // asked to stop ends early with the answers found so far.
  uint32_t search_near(const char16_t* text, const PackedGeoCoordinate& position, AddrResultList*& results,
                       uint16_t maximum);

  // Runs the readings in order (see the class comment) with the defaults
  // (either may be null) and merges the answers. Answers 0.
  uint32_t run_readings(const char16_t* default_country, const char16_t* default_city, AddrResultList*& results,
                        uint32_t maximum);
  // One reading: one structured question per candidate country (postal
  // code before city), each record's answers appended to the result list.
  // The records' status (1 or 5) when they cannot be built; 0 when
  // something was found or more than one record was tried; else the
  // single record's status word: 2 for no place, 3 when that was a postal
  // code.
  uint32_t run_reading(const GString& reading, const char16_t* default_country, const char16_t* default_city,
                       AddrResultList*& results);
  // Moves the answers into result (emptied first): every country answer,
  // then the first cities and streets under the maximum, ordered as the
  // class comment says; the texts of the answers left out are freed and
  // the three lists emptied.
  static void merge_results(const PackedGeoCoordinate& centre, AddrResultList& countries, AddrResultList& cities,
                            AddrResultList& streets, AddrResultList& result, uint32_t maximum);
  // Frees the texts of every record and empties the list.
  static void free_results(AddrResultList& list) { free_addr_results(list); }

  // The tokens and readings of the current question (tests set them
  // before run_readings).
  GVector<GString>& tokens() { return m_tokens; }
  GVector<GString>& readings() { return m_readings; }
  AddrResultList& results() { return m_results; }
  void set_centre(const PackedGeoCoordinate& centre) { m_centre = centre; }
  const Counters& counters() const { return m_counters; }

 private:
  uint32_t search(const char16_t* text, const char16_t* default_country, const char16_t* default_city,
                  AddrResultList*& results, uint32_t maximum);

  std::unique_ptr<AddrTokenParser> m_parser;
  GVector<GString> m_tokens;
  GVector<GString> m_readings;
  AddrResultList m_results;
  GMapDataManager& m_manager;
  std::unique_ptr<OneBoxSearchImp> m_owned;
  OneBoxSearchImp* m_imp;
  PackedGeoCoordinate m_centre{0, 0};
  Counters m_counters;
};

}  // namespace zcore
