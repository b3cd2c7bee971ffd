/*
 * Answers a city question in three stages: words to keys in the database, keys to offset lists in
 * the ".ref" file, offsets to records in the ".dat" file. Both searches share the lookup, which
 * yields the offsets common to all words; the prefix search then also compares each record's name
 * with the typed text. The normaliser holds the words between splitting and lookup, so the split
 * has to come first and no other split may run in between. Records that reach the results belong
 * to the caller.
 */
#include "search/cityindex/SqlAddrSearch.h"

#include "common/files/GFile.h"
#include "common/text/PostalCode.h"
#include "common/text/WideString.h"
#include "search/cityindex/CityIndexCounters.h"
#include "search/cityindex/PackedNumber.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/cityindex/PlaceRecordReader.h"
#include "search/cityindex/SortedOffsets.h"
#include "search/records/AddrQuery.h"
#include "search/text/LanguageCode.h"
#include "search/text/WideTextHelpers.h"

namespace zcore {

GVector<CityIndexFiles> SqlAddrSearch::find_city_files(const AddrQuery& query) const {
  GVector<CityIndexFiles> files;
  files.push_back(city_index_files(m_directory, query));
  return files;
}

uint32_t SqlAddrSearch::search_words(AddrQuery& query, GVector<PlaceRecord*>& results) {
  for (const CityIndexFiles& files : find_city_files(query)) search_words_in(files, query, results);
  return 0;
}

uint32_t SqlAddrSearch::search_words_in(const CityIndexFiles& files, AddrQuery& query,
                                        GVector<PlaceRecord*>& results) {
  if (is_postal_code(query.get_city().c_str(), query.get_country().c_str())) {
    GString squeezed;
    squeeze_blanks(query.get_city().c_str(), squeezed);
    query.set_city(squeezed);
  }
  // The city is fetched from the question again because the step above may have replaced it with
  // its squeezed form.
  m_normaliser.split_words(query.get_city().c_str(), kWordMinimum, kWordMaximum, kLanguageAny);
  GVector<uint32_t> offsets;
  const uint32_t status = lookup_words(files, m_normaliser.words(), offsets);
  if (status != 0) return status;
  for (uint32_t offset : offsets) {
    auto* record = new PlaceRecord;
    // Ownership passes to results only when both the read and the append succeed; otherwise
    // control falls through to the delete.
    if (read_place_record(files, offset, query.get_language(), *record) == 0 && results.push_back(record) == 0) {
      continue;
    }
    delete record;
  }
  return 0;
}

uint32_t SqlAddrSearch::lookup_words(const CityIndexFiles& files, const GVector<char16_t*>& words,
                                     GVector<uint32_t>& offsets) {
  for (uint32_t i = 0; i < words.size(); ++i) {
    GVector<uint32_t> set;
    const uint32_t status = lookup_word(files, words[i], set);
    if (status != 0) return status;
    // The first word fills the set, since intersecting with the empty starting list would leave
    // nothing. {3, 7, 9} followed by {7, 9, 12} leaves {7, 9}.
    if (i == 0) offsets.swap(set);
    else intersect_sorted(offsets, set);
    if (offsets.empty()) return 0;
  }
  return 0;
}

uint32_t SqlAddrSearch::lookup_word(const CityIndexFiles& files, const char16_t* word, GVector<uint32_t>& set) {
  const std::unique_ptr<GVector<GString>> refs = m_database.select_refs(files.db, word);
  // Null means the database could not be asked and ends the whole lookup; an empty list only means
  // that no key begins with the word.
  if (!refs) return 2;
  for (const GString& ref : *refs) {
    GVector<uint32_t> list;
    // REF comes back as text and is converted to a byte offset in the ".ref" file. A list that
    // cannot be opened or reached adds nothing, and the other keys still count.
    read_ref_list(files, static_cast<uint32_t>(wide_to_long(ref.c_str())), list);
    // This is an upper bound: offsets that several keys share are stored once.
    set.reserve(set.size() + list.size());
    for (uint32_t value : list) insert_sorted_unique(set, value);
  }
  return 0;
}

uint32_t SqlAddrSearch::read_ref_list(const CityIndexFiles& files, uint32_t offset, GVector<uint32_t>& list) {
  GFile file;
  ++city_index_counters().file_opens;
  if (file.open(files.ref.c_str(), GFile::kOpenReadOnly) != 0) return 2;
  ++city_index_counters().list_reads;
  if (file.seek(offset, 0) != 0) return 2;
  return read_packed_list(file, list);
}

uint32_t SqlAddrSearch::search_prefix(AddrQuery& query, uint32_t* total, GVector<PlaceRecord*>& results) {
  *total = 0;
  GString trimmed;
  trim_blanks(query.get_city().c_str(), trimmed);
  // A minimum length of 1 lets a single typed letter be looked up, which the word search's minimum
  // of 2 does not.
  m_normaliser.split_words(trimmed.c_str(), kPrefixMinimum, kWordMaximum, kLanguageAny);
  for (const CityIndexFiles& files : find_city_files(query)) {
    if (results.size() >= query.get_max_results()) break;
    const uint32_t budget = query.get_max_results() - results.size();
    query.set_max_results(budget);
    uint32_t count = 0;
    search_prefix_in(files, query.get_city(), m_normaliser.words(), budget, results, &count);
    *total += count;
  }
  return 0;
}

uint32_t SqlAddrSearch::search_prefix_in(const CityIndexFiles& files, const GString& city,
                                         const GVector<char16_t*>& words, uint32_t budget,
                                         GVector<PlaceRecord*>& results, uint32_t* count) {
  *count = 0;
  GVector<uint32_t> offsets;
  uint32_t status = lookup_words(files, words, offsets);
  if (status != 0) return status;
  const uint32_t city_length = city.length();
  for (uint32_t i = 0; i < offsets.size() && results.size() < budget; ++i) {
    auto* record = new PlaceRecord;
    // With kLanguageAny the reader keeps the last entry of the name block, so that is the name
    // compared below.
    status = read_place_record(files, offsets[i], kLanguageAny, *record);
    bool keep = false;
    if (status == 0 && !record->names().empty()) {
      const GString& name = record->names()[0]->text;
      // The length test comes first so that a name shorter than the typed text is refused: "Ber"
      // accepts "Berlin" but not "Be".
      keep = name.length() >= city_length && wide_compare_nocase_n(name.c_str(), city.c_str(), city_length) == 0;
    }
    if (!keep || results.push_back(record) != 0) delete record;
  }
  // Below the budget every offset was examined, so the records kept are the exact count. Otherwise
  // the number of offsets stands in, rejected candidates included. Starting from empty results
  // with a budget of 10, 4 offsets with 3 matches report 3, while 40 offsets report 40, or 0 if
  // none matched.
  if (offsets.size() < budget) *count = results.size();
  else if (!results.empty()) *count = offsets.size();
  return status;
}

}  // namespace zcore
