// The street and place names of the shared extracts through the general
// map: every character a map holds is replaced, and the characters that no
// map changes are listed with their counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>

#include "osm2cdt/ExtractNames.h"
#include "search/SearchTestSupport.h"
#include "search/SharedExtracts.h"
#include "search/text/CharMaps.h"
#include "search/text/LanguageCode.h"
#include "search/text/SearchTextNormaliser.h"

using namespace zcore;

namespace {

// Splits each name into words and looks up what is left of it in the general map. A hit means that
// the split let a character through that it should have replaced.
TEST(ExtractNameCharacters, MappedCharactersNeverSurviveTheSplit) {
  uint32_t read = 0;
  for (const char* file : zgeo_test::kNameExtracts) {
    const zgeo_osm::OsmExtract* extract = zgeo_test::shared_extract(file);
    // An extract that is not there is passed over; the test is skipped only if none could be read.
    if (!extract) continue;
    ++read;
    const zgeo_osm::ExtractNames names = zgeo_osm::extract_names(*extract);
    std::map<char16_t, uint32_t> unchanged;
    SearchTextNormaliser n;
    uint32_t count = 0;
    for (const auto* list : {&names.streets, &names.places}) {
      for (const std::u16string& name : *list) {
        ++count;
        n.split_words(name.c_str(), 1, 256, kLanguageAny);
        for (const char16_t* word : n.words()) {
          for (const char16_t* p = word; *p; ++p) {
            // The general map has no ASCII keys, so these need no lookup.
            if (*p < 128) continue;
            EXPECT_EQ(general_char_map().find(*p), nullptr) << zgeo_test::u8(name.c_str());
            // Counted for the printed list only; unmapped characters are no failure.
            ++unchanged[*p];
          }
        }
      }
    }
    std::cout << file << ": " << names.streets.size() << " street names, " << names.places.size()
              << " place names; characters no map changes:";
    for (const auto& [c, times] : unchanged) {
      // U+, four hex digits and the terminator take 7 bytes, as a char16_t never needs more
      // digits.
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      std::cout << " " << zgeo_test::u8(std::u16string(1, c)) << " " << code << " x" << times;
    }
    std::cout << (unchanged.empty() ? " none\n" : "\n");
    // An extract without names would pass all checks above unnoticed.
    EXPECT_GT(count, 0u) << file;
  }
  if (read == 0) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR;
}

}  // namespace
