#pragma once
// The city index search over the files of the question's area: the city
// text's normalised words are looked up as key prefixes in the ".db", the
// ".ref" lists of every word's keys merged into ascending offset sets, the
// sets intersected, and the surviving records read from the ".dat".
// Both searches answer 0 to their caller whatever happens inside.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"
#include "search/cityindex/AddrSearchImp.h"
#include "search/cityindex/CityIndexDb.h"
#include "search/cityindex/CityIndexFiles.h"
#include "search/text/SearchTextNormaliser.h"

namespace zcore {

class SqlAddrSearch : public AddrSearchImp {
 public:
  // Word settings of the two searches: minimum and maximum word length.
  static constexpr uint32_t kWordMinimum = 2;
  static constexpr uint32_t kPrefixMinimum = 1;
  static constexpr uint32_t kWordMaximum = 500;

  explicit SqlAddrSearch(const GString& directory) : m_directory(directory) {}

  uint32_t search_words(AddrQuery& query, GVector<PlaceRecord*>& results) override;
  uint32_t search_prefix(AddrQuery& query, uint32_t* total, GVector<PlaceRecord*>& results) override;

  // The one set of files of the question.
  GVector<CityIndexFiles> find_city_files(const AddrQuery& query) const;
  // A postal code of the question's country loses its blanks, tabs and
  // hyphens (the question keeps that); the records reachable from all its
  // words are appended in ascending offset order.
  uint32_t search_words_in(const CityIndexFiles& files, AddrQuery& query, GVector<PlaceRecord*>& results);
  // The ascending offsets reachable from every word; stops at the first
  // empty intersection; no words give none. 2 when a word's keys cannot
  // be asked for.
  uint32_t lookup_words(const CityIndexFiles& files, const GVector<char16_t*>& words, GVector<uint32_t>& offsets);
  // The offsets of the lists of every key that begins with word, merged.
  uint32_t lookup_word(const CityIndexFiles& files, const char16_t* word, GVector<uint32_t>& set);
  // The list at offset of the ".ref"; 2 when it cannot be opened or reached.
  uint32_t read_ref_list(const CityIndexFiles& files, uint32_t offset, GVector<uint32_t>& list);
  // Appends, while fewer than budget, the records whose first name begins
  // with city (ASCII case ignored); *count as the caller reports it.
  uint32_t search_prefix_in(const CityIndexFiles& files, const GString& city, const GVector<char16_t*>& words,
                            uint32_t budget, GVector<PlaceRecord*>& results, uint32_t* count);

  CityIndexDb& database() { return m_database; }

 private:
  GString m_directory;
  CityIndexDb m_database;
  SearchTextNormaliser m_normaliser;
};

}  // namespace zcore
