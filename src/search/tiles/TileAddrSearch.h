#pragma once
// Finds a street, and a house number on it, inside areas straight from the
// map tiles: per QNode of the street-index level that lies in an area it
// compares the sorted index words (package 31) with the words of the
// street text, collects the segments of matching words, confirms each
// segment's street name against the whole text, places the wanted number
// from the house-number ranges of its street (package 63), fills city,
// district and postal code (packages 13, 29 and 39), drops duplicates and
// orders the answers. Runs on one thread; a worker asked to stop ends the
// walk before its next QNode with the answers it has.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"
#include "search/records/AddrResult.h"
#include "search/tiles/HouseNumberPlacement.h"

namespace zcore {

class GGeoArea;
struct GGeoRect;
class GMapDataManager;
class GStreetInfoCache;
class SearchTextNormaliser;
class StreetIndexPackage;
struct StreetInfo;

class TileAddrSearch {
 public:
  static constexpr uint32_t kIndexPackage = 31;
  static constexpr uint32_t kNumbersPackage = 63;
  static constexpr uint32_t kMaxCandidates = 65536;
  static constexpr uint32_t kMaxWordLength = 32;
  static constexpr uint32_t kFirstGrowth = 8;
  // search's answer for map data of another record layout.
  static constexpr Status kUnsupported = 1;

  // What the last search did (for tests and benchmarks).
  struct Counters {
    uint32_t qnodes = 0;          // street-index packages decoded
    uint32_t names_compared = 0;  // index words compared with the text
    uint32_t candidates = 0;      // candidate segments processed
    uint32_t info_reads = 0;      // street-information look-ups
    uint32_t area_reads = 0;      // area and postal-code texts read
    uint32_t area_hits = 0;       // of those asked, answered by the caches
    uint32_t failed_qnodes = 0;   // QNodes whose answer list could not be cut
  };

  TileAddrSearch();
  ~TileAddrSearch();
  TileAddrSearch(const TileAddrSearch&) = delete;
  TileAddrSearch& operator=(const TileAddrSearch&) = delete;

  // Searches street (with house_number, 0 for none) in the areas, keeping
  // at most maximum answers (0: no limit, and no near answers). The score
  // list, the name filter with its postal-code flag, the two exclusion sets
  // and the index flag are accepted as every caller passes them: empty or
  // 0; only a non-empty filter is used, to order by nearness to the answers'
  // cities (postal codes with the flag). 0; kUnsupported when dataset 0's
  // record layout (header tag 8) is not 4 or 5 (no answers); kOutOfMemory.
  Status search(GMapDataManager& manager, const GVector<const GGeoArea*>& areas,
                const GVector<uint32_t>& area_scores, const char16_t* name_filter, bool postal_filter,
                const char16_t* street, int32_t house_number, const GVector<ElementId>& excluded_cities,
                const GVector<ElementId>& excluded_streets, uint32_t maximum, bool index_flag);

  // search over one box with what every caller passes for the unused
  // arguments (no scores, filter or exclusions, index flag 0).
  Status search_box(GMapDataManager& manager, const GGeoRect& box, const char16_t* street, int32_t house_number,
                    uint32_t maximum);

  // The answers of the last search, in order; the object owns their texts.
  AddrResultList& answers() { return m_answers; }
  const Counters& counters() const { return m_counters; }
  bool abbreviated() const { return m_abbreviated; }

 private:
  struct CachedText {
    GString text;
    bool present = false;
  };

  void reset();
  Status scan_qnode(uint32_t qnr);
  void collect_segments(std::vector<ElementId>& out);
  void process_candidate(const ElementId& id);
  // Whether the name (abbreviated first when the text was) contains the
  // folded text for one of the package's language codes.
  bool name_matches(const char16_t* name);
  // Builds and adds or keeps the answer of one entry; true when the wanted
  // number was placed exactly and added.
  bool build_answer(const StreetInfo& info, const std::u16string& street_text, bool& exact_added);
  void fill_areas(AddrResult& a, const StreetInfo& info, uint32_t side);
  const CachedText& area_text(std::map<uint64_t, CachedText>& cache, const ElementId& id, uint32_t kind);
  // Adds by the rules; false when rejected (the answer's texts are freed).
  bool add_answer(AddrResult& a);
  Status cut_answers();
  void sort_answers();

  GMapDataManager* m_manager = nullptr;
  const GVector<const GGeoArea*>* m_areas = nullptr;
  std::u16string m_street;  // the text matched (abbreviated when m_abbreviated)
  std::u16string m_filter;
  bool m_postal_filter = false;
  int32_t m_number = 0;
  uint32_t m_maximum = 0;
  bool m_abbreviated = false;
  uint32_t m_numbers_level = 0;

  AddrResultList m_answers;
  AddrResultList m_near;
  std::vector<ElementId> m_candidates;
  std::vector<std::pair<uint32_t, std::u16string>> m_folded;  // language code, folded text
  std::map<uint64_t, CachedText> m_area_names;
  std::map<uint64_t, CachedText> m_postal_codes;
  std::unique_ptr<StreetIndexPackage> m_index;
  std::unique_ptr<SearchTextNormaliser> m_normaliser;
  std::unique_ptr<GStreetInfoCache> m_info;
  Counters m_counters;
};

}  // namespace zcore
