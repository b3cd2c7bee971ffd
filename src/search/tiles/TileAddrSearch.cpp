/*
 * Searches the map packages QNode by QNode. search prepares the text, the index reader and the
 * street-information cache, then scan_qnode turns matching index words into candidate segments,
 * and process_candidate confirms each by name and hands the entries of its street to build_answer.
 * Candidates and folded texts last for one QNode; answers and area texts gather over the whole
 * search until the next reset. AddrResult records are copied as plain values that carry text
 * pointers, so at each step exactly one list or local record has to own the texts.
 */
#include "search/tiles/TileAddrSearch.h"

#include <algorithm>
#include <cstdlib>

#include "common/coding/GBitReader.h"
#include "common/geometry/GPolyline.h"
#include "common/geometry/Qnr.h"
#include "common/text/WideString.h"
#include "common/threads/ThreadBase.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/areas/GQNodeAreaIterator.h"
#include "mapdata/names/ElementTextLookup.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/GStreetInfoDecoder.h"
#include "mapdata/names/StreetInfo.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "search/streets/StreetIndexPackage.h"
#include "search/text/SearchTextNormaliser.h"
#include "search/tiles/AnswerRules.h"
#include "search/tiles/StreetAbbreviations.h"
#include "search/tiles/StreetWordMatch.h"

namespace zcore {

namespace {

constexpr uint32_t kAnyLanguage = 172;

// Regions whose maps write street types short, inclusive packed bounds.
struct RegionBox {
  uint32_t x0, x1, y0, y1;
};
constexpr RegionBox kShortFormRegions[] = {
    {119037311u, 1610145151u, 1243863275u, 1875650795u},   // North America
    {3423362431u, 4294925695u, 533473515u, 1120676075u},   // Australia and New Zealand
};

// Sums in 64 bits so that a rectangle reaching past 2^32 does not wrap, and counts a width or
// height of 0 as 1, so a single point on the lower bound still meets the box.
bool meets_region(const GGeoRect& r, const RegionBox& box) {
  const uint64_t x1 = uint64_t{r.x} + std::max<uint32_t>(r.width, 1), y1 = uint64_t{r.y} + std::max<uint32_t>(r.height, 1);
  return r.x <= box.x1 && x1 > box.x0 && r.y <= box.y1 && y1 > box.y0;
}

// Half-open overlap of two boxes, per axis modulo 2^32.
bool boxes_meet(const GGeoRect& a, const GGeoRect& b) {
  // Unsigned differences wrap, so a box across the seam works: p = 0xFFFFFFF0 with n = 0x20 and q
  // = 8 give q - p = 0x18, below n. The equality test lets two empty boxes at the same place meet.
  auto axis = [](uint32_t p, uint32_t n, uint32_t q, uint32_t m) { return q - p < n || p - q < m || p == q; };
  return axis(a.x, a.width, b.x, b.width) && axis(a.y, a.height, b.y, b.height);
}

uint64_t id_key(const ElementId& id) { return uint64_t{id.qnr} << 32 | id.index_word; }

AddrResultPoint id_point(const ElementId& id) { return {id.index_word, id.qnr}; }

// Room for one more record: doubling from kFirstGrowth, never beyond the
// maximum when one is set.
bool make_room(AddrResultList& list, uint32_t maximum) {
  if (list.size() < list.capacity()) return true;
  uint64_t grown = list.capacity() ? uint64_t{list.capacity()} * 2 : TileAddrSearch::kFirstGrowth;
  // The limit caps the doubling, yet one more record has to fit: capacity 8 with maximum 10 grows
  // to 10 instead of 16.
  if (maximum) grown = std::min<uint64_t>(grown, std::max(maximum, list.size() + 1));
  return grown <= UINT32_MAX && list.reserve(static_cast<uint32_t>(grown)) == 0;
}

char16_t* copy_text(const GString& text) {
  // take_text gets a copy, so the cached text stays for later answers.
  GString copy = text;
  return take_text(copy);
}

}  // namespace

TileAddrSearch::TileAddrSearch() : m_normaliser(std::make_unique<SearchTextNormaliser>()) {}

TileAddrSearch::~TileAddrSearch() {
  free_addr_results(m_answers);
  free_addr_results(m_near);
}

void TileAddrSearch::reset() {
  free_addr_results(m_answers);
  free_addr_results(m_near);
  m_candidates.clear();
  m_folded.clear();
  m_area_names.clear();
  m_postal_codes.clear();
  m_counters = Counters{};
  m_abbreviated = false;
}

Status TileAddrSearch::search(GMapDataManager& manager, const GVector<const GGeoArea*>& areas,
                              const GVector<uint32_t>& /*area_scores*/, const char16_t* name_filter,
                              bool postal_filter, const char16_t* street, int32_t house_number,
                              const GVector<ElementId>& /*excluded_cities*/,
                              const GVector<ElementId>& /*excluded_streets*/, uint32_t maximum,
                              bool /*index_flag*/) {
  reset();
  m_manager = &manager;
  // Only the address is kept, so the caller's list and areas need to live until search returns;
  // search_box passes locals on this ground.
  m_areas = &areas;
  m_street = street ? street : u"";
  m_filter = name_filter ? name_filter : u"";
  m_postal_filter = postal_filter;
  m_number = house_number;
  m_maximum = maximum;

  m_index = std::make_unique<StreetIndexPackage>(manager);
  const uint32_t layout = m_index->record_layout();
  if (layout != 4 && layout != 5) return kUnsupported;

  // The first area decides for the whole search, even when others lie in another region.
  if (!areas.empty() && areas[0]) {
    const GGeoRect first = areas[0]->get_rect();
    bool short_forms = false;
    for (const RegionBox& box : kShortFormRegions) short_forms = short_forms || meets_region(first, box);
    if (short_forms) {
      std::u16string copy = m_street;
      // The flag makes name_matches shorten map names too; both sides have to agree, as "Elm Rd"
      // is not contained in "Elm Road".
      m_abbreviated = abbreviate_street(copy);
      if (m_abbreviated) m_street = std::move(copy);
    }
  }

  m_info = std::make_unique<GStreetInfoCache>(&manager);
  m_numbers_level = manager.package_level(kNumbersPackage, false);
  const uint32_t level = manager.package_level(kIndexPackage, false);
  bool stopped = false;
  for (uint32_t i = 0; i < areas.size() && !stopped; ++i) {
    if (!areas[i]) continue;
    GQNodeAreaIterator walk;
    Status s = walk.begin(*areas[i], level, level);
    while (s == kOk) {
      if (ThreadBase::stop_requested()) {
        stopped = true;
        break;
      }
      uint32_t qnr = 0;
      s = manager.next_available_qnode_in_area(walk, &qnr);
      // The status is not kept: a QNode whose cut fails is counted in scan_qnode and the walk goes
      // on.
      if (s == kOk) scan_qnode(qnr);
    }
    walk.end();
  }
  m_info.reset();
  m_index.reset();
  return kOk;
}

Status TileAddrSearch::search_box(GMapDataManager& manager, const GGeoRect& r, const char16_t* street,
                                  int32_t house_number, uint32_t maximum) {
  const GGeoArea_bbox box(r.x, r.y, r.x + r.width, r.y + r.height);
  GVector<const GGeoArea*> areas;
  if (areas.push_back(&box) != 0) return kOutOfMemory;
  const GVector<uint32_t> scores;
  const GVector<ElementId> none;
  return search(manager, areas, scores, u"", false, street, house_number, none, none, maximum, false);
}

Status TileAddrSearch::scan_qnode(uint32_t qnr) {
  GPackageRef ref;
  uint32_t size = 0;
  if (m_manager->get_package(qnr, kIndexPackage, ref, &size) != kOk || !ref.data()) return kOk;
  GBitReader r(ref.data(), size);
  if (m_index->decode(r) != kOk) return kOk;
  ++m_counters.qnodes;
  if (m_index->names().count() == 0) return kOk;

  // Split anew for each QNode because the package brings its own character map.
  m_normaliser->split_words(m_street.c_str(), 1, kMaxWordLength, m_index->char_map());
  const GVector<char16_t*>& words = m_normaliser->words();
  GVector<uint8_t> skip;
  for (char16_t* w : words) skip.push_back(is_street_keyword(w) ? 1 : 0);

  std::vector<ElementId> found;
  m_index->rewind();
  while (const char16_t* name = m_index->next_name()) {
    ++m_counters.names_compared;
    const WordMatch m = compare_words_with_name(words, skip, name, m_index->prefix_length());
    if (m == WordMatch::kEndWalk) break;
    if (m == WordMatch::kMatch) collect_segments(found);
  }
  auto by_id = [](const ElementId& a, const ElementId& b) {
    return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
  };
  // One segment can be collected under several words, as PARK and WEST of the same street; sorting
  // brings the copies together for unique.
  std::sort(found.begin(), found.end(), by_id);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const ElementId& id : found) {
    if (m_candidates.size() >= kMaxCandidates) break;
    m_candidates.push_back(id);
  }

  const GVector<uint32_t>& languages = m_index->languages();
  if (languages.empty()) {
    m_folded.emplace_back(kAnyLanguage, m_normaliser->fold(m_street.c_str(), kAnyLanguage, true));
  } else {
    for (uint32_t code : languages) m_folded.emplace_back(code, m_normaliser->fold(m_street.c_str(), code, true));
  }

  for (size_t i = 0; i < m_candidates.size(); ++i) {
    if (i > 0 && m_candidates[i] == m_candidates[i - 1]) continue;
    // Once the limit is reached no further candidate is looked up, so sort_answers ranks the first
    // answers found, not the best of all candidates.
    if (m_maximum && m_answers.size() >= m_maximum) break;
    ++m_counters.candidates;
    process_candidate(m_candidates[i]);
  }

  Status status = kOk;
  // m_answers spans the QNodes scanned up to here, so a failed cut drops earlier answers as well.
  if (cut_answers() != kOk) {
    free_addr_results(m_answers);
    ++m_counters.failed_qnodes;
    status = 1;
  } else {
    sort_answers();
  }
  m_candidates.clear();
  m_index->clear();
  m_folded.clear();
  return status;
}

// Reads the run of the name that next_name has just returned, so it has to be called before the
// walk moves on.
void TileAddrSearch::collect_segments(std::vector<ElementId>& out) {
  const uint32_t run = m_index->run_length();
  for (uint32_t k = 0; k < run; ++k) {
    const ElementId* id = m_index->next_segment();
    if (!id) break;
    if (m_candidates.size() + out.size() >= kMaxCandidates) return;
    // The test uses the rectangle of the segment's QNode, not its geometry, so a segment beside an
    // area passes when its QNode overlaps it.
    const GGeoRect box = GGeoArea_bbox(id->qnr, 0).get_rect();
    for (const GGeoArea* area : *m_areas) {
      if (area && boxes_meet(box, area->get_rect())) {
        out.push_back(*id);
        break;
      }
    }
  }
}

bool TileAddrSearch::name_matches(const char16_t* name) {
  std::u16string text = name;
  if (m_abbreviated) abbreviate_street(text);
  for (const auto& [code, folded] : m_folded)
    if (wide_find_nocase(m_normaliser->fold(text.c_str(), code, true), folded.c_str())) return true;
  return false;
}

void TileAddrSearch::process_candidate(const ElementId& id) {
  StreetInfo info;
  ++m_counters.info_reads;
  if (m_info->get_street_info_of(id, info, 0) != kOk || info.name.length() == 0) return;
  std::u16string street_text = info.name.c_str();
  // A street matched by another name shows both: name "Ring" with the matching alternative "Elm
  // Road" becomes "Ring (Elm Road)". The loop stops at the first match, before next_alternative is
  // called again, so the pointer is still current.
  if (!name_matches(info.name.c_str())) {
    const char16_t* matched = nullptr;
    for (uint32_t n = m_index->find_alternatives(id); n > 0 && !matched; --n) {
      const char16_t* alternative = m_index->next_alternative();
      if (!alternative) break;
      if (name_matches(alternative)) matched = alternative;
    }
    if (!matched) return;
    street_text += u" (";
    street_text += matched;
    street_text += u")";
  }

  GStreetInfoDecoder* decoder =
      m_numbers_level <= 15 ? m_info->get_decoder(qnr_to_level(id.qnr, m_numbers_level), kNumbersPackage) : nullptr;
  if (!decoder) return;
  const uint32_t want = kWantHouseNumbers | kWantAreas;
  GStreetInfoDecoder::Cursor cursor;
  ++m_counters.info_reads;
  if (decoder->find_street(id, info, want, cursor) != kOk) return;
  bool exact_added = false;
  for (;;) {
    // An exact placement ends the loop even when add_answer turned the answer down; exact_added
    // tells whether it went in, and only then are the near answers dropped.
    if (build_answer(info, street_text, exact_added) || info.last) break;
    ++m_counters.info_reads;
    if (decoder->next(info, want, cursor) != kOk) break;
  }

  if (m_near.empty()) return;
  if (!exact_added) {
    // Picks the near answer closest to the wanted number, the earlier one on a tie: for 25, an
    // entry at 20 stored before one at 30 stays. The differences are taken in 64 bits so they
    // cannot overflow.
    uint32_t best = 0;
    for (uint32_t i = 1; i < m_near.size(); ++i)
      if (std::llabs(int64_t{m_near[i].house_number} - m_number) < std::llabs(int64_t{m_near[best].house_number} - m_number))
        best = i;
    AddrResult chosen = m_near[best];
    // The slot is emptied first, or free_addr_results would free the texts that chosen now
    // carries.
    m_near[best] = empty_addr_result();
    free_addr_results(m_near);
    add_answer(chosen);
  } else {
    free_addr_results(m_near);
  }
}

bool TileAddrSearch::build_answer(const StreetInfo& info, const std::u16string& street_text, bool& exact_added) {
  GPolyline points;
  GSegmentGeometryReader geometry(m_manager);
  if (geometry.get_points(info.segment.segment(), points, nullptr) != kOk || points.empty()) return false;
  HouseNumberRanges ranges;
  ranges.scheme = info.scheme;
  for (uint32_t s = 0; s < 2; ++s) {
    ranges.first[s] = info.house_first[s];
    ranges.extent[s] = info.house_second[s];
  }
  ranges.scheme = effective_scheme(ranges);
  const HouseNumberPlacement p = place_house_number(ranges, m_number);
  if (p.kind == PlacementKind::kNone) return false;
  PackedGeoCoordinate at;
  if (!points.point_at(p.fraction, at)) return false;

  AddrResult a = empty_addr_result();
  a.extra_points[kAnswerSegment] = id_point(info.segment.segment());
  a.extra_points[kAnswerPostalCode] = id_point(info.areas[p.side][kPostalCodeText]);
  a.extra_points[kAnswerDistrict] = id_point(info.areas[p.side][kDistrictArea]);
  a.extra_points[kAnswerCity] = id_point(info.areas[p.side][kCityArea]);
  a.x = at.x;
  a.y = at.y;
  a.house_number = p.number;
  GString street(street_text.c_str());
  a.street = take_text(street);
  fill_areas(a, info, p.side);

  const bool exact = p.kind == PlacementKind::kExact;
  // Without a wanted number the middle of a segment is a full answer; with one, a placement that
  // is not exact is kept in m_near for process_candidate to choose from.
  if (exact || (p.kind == PlacementKind::kMiddle && m_number <= 0)) {
    if (add_answer(a) && exact) exact_added = true;
    return exact;
  }
  // A successful push hands the texts to m_near; a list at its limit, a limit of 0 or a failed
  // growth falls through to freeing them.
  if (m_maximum > 0 && m_near.size() < m_maximum && make_room(m_near, m_maximum) && m_near.push_back(a) == 0)
    return false;
  free_addr_result_texts(a);
  return false;
}

// The reference points into a std::map, whose elements stay put on insertion, so fill_areas can
// hold three at once. Failed reads are cached too, with present false, and are not repeated.
const TileAddrSearch::CachedText& TileAddrSearch::area_text(std::map<uint64_t, CachedText>& cache,
                                                            const ElementId& id, uint32_t package) {
  static const CachedText kNone;
  if (id.qnr == 0) return kNone;
  if (auto it = cache.find(id_key(id)); it != cache.end()) {
    ++m_counters.area_hits;
    return it->second;
  }
  ++m_counters.area_reads;
  CachedText t;
  Status s = package == kPostalCodePackage ? read_element_text(*m_manager, id, t.text)
                                           : read_element_name(*m_manager, id, t.text, package);
  // A district id without a name in its own package is tried in the city package.
  if (package == kDistrictAreaPackage && (s != kOk || !t.text.has_value())) {
    t.text = GString();
    s = read_element_name(*m_manager, id, t.text, kCityAreaPackage);
  }
  t.present = s == kOk && t.text.has_value();
  return cache[id_key(id)] = std::move(t);
}

void TileAddrSearch::fill_areas(AddrResult& a, const StreetInfo& info, uint32_t side) {
  const CachedText& city = area_text(m_area_names, info.areas[side][kCityArea], kCityAreaPackage);
  const CachedText& district = area_text(m_area_names, info.areas[side][kDistrictArea], kDistrictAreaPackage);
  const CachedText& postal = area_text(m_postal_codes, info.areas[side][kPostalCodeText], kPostalCodePackage);
  if (city.present) a.city = copy_text(city.text);
  // A district named like its city is left out, so the address does not say it twice.
  if (district.present && !(city.present && district.text.equals(city.text.c_str())))
    a.district = copy_text(district.text);
  if (postal.present) a.postal_code = copy_text(postal.text);
}

// Takes over the texts of a in every case, storing or freeing them, so callers must not free them
// afterwards.
bool TileAddrSearch::add_answer(AddrResult& a) {
  const AnswerVerdict v = judge_answer(m_answers, a, m_number);
  if (v.kind == AnswerVerdict::kReplace) {
    free_addr_result_texts(m_answers[v.index]);
    m_answers[v.index] = a;
    return true;
  }
  if (v.kind == AnswerVerdict::kReject || (m_maximum && m_answers.size() >= m_maximum) ||
      !make_room(m_answers, m_maximum) || m_answers.push_back(a) != 0) {
    free_addr_result_texts(a);
    return false;
  }
  return true;
}

// Trims the capacity to the size by copying into an exact list. On failure m_answers is untouched
// and the caller frees it.
Status TileAddrSearch::cut_answers() {
  if (m_answers.size() == m_answers.capacity()) return kOk;
  AddrResultList cut;
  if (!m_answers.empty()) {
    if (cut.reserve(m_answers.size()) != 0) return kOutOfMemory;
    cut.insert(0, m_answers.size(), m_answers.data());
  }
  // The copied records carry the same text pointers, so the old list has to let go of them without
  // freeing.
  forget_addr_results(m_answers);
  m_answers.swap(cut);
  return kOk;
}

void TileAddrSearch::sort_answers() {
  if (m_answers.size() < 2) return;
  const std::u16string text = m_normaliser->fold(m_street.c_str(), kAnyLanguage, true);
  const std::u16string filter = m_filter.empty() ? u"" : m_normaliser->fold(m_filter.c_str(), kAnyLanguage, true);
  std::vector<std::pair<AnswerRank, AddrResult>> ranked;
  ranked.reserve(m_answers.size());
  for (const AddrResult& a : m_answers) {
    AnswerRank rank;
    if (!filter.empty()) {
      // An answer without the compared text keeps the rank's default distance.
      const char16_t* against = m_postal_filter ? a.postal_code : a.city;
      if (against) rank.filter_distance = text_distance(filter.c_str(), m_normaliser->fold(against, kAnyLanguage, true));
    }
    rank.score = a.score;
    rank.house_number = a.house_number;
    if (a.street) rank.street_distance = text_distance(text.c_str(), m_normaliser->fold(a.street, kAnyLanguage, true));
    ranked.emplace_back(rank, a);
  }
  // Stable, so answers of equal rank keep the order they had before.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [&](const auto& a, const auto& b) { return answer_before(a.first, b.first, m_number); });
  for (uint32_t i = 0; i < m_answers.size(); ++i) m_answers[i] = ranked[i].second;
}

}  // namespace zcore
