// The full addresses of the north-Bayreuth extract typed as free text:
// "street number city" and "street number postcode", parsed and filtered
// with the default country DEU, keep the reading that gives each token its
// own field, and that reading's record holds the address.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

#include "osm2cdt/ExtractNames.h"
#include "search/SearchStatus.h"
#include "search/SearchTestSupport.h"
#include "search/SharedExtracts.h"
#include "search/freetext/AddrTokenParser.h"
#include "search/freetext/FieldCodes.h"
#include "search/freetext/ReadingFilters.h"
#include "search/freetext/ReadingRecords.h"
#include "search/freetext/SplitQuery.h"
#include "search/freetext/StreetWords.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// The tokens of a text once street words are dropped, joined by blanks.
std::u16string kept_tokens(const std::u16string& text, uint32_t* count) {
  GVector<GString> tokens;
  split_query(text.c_str(), tokens);
  drop_street_words(tokens);
  *count = tokens.size();
  // Counts tokens, not characters; the callers use it as the number of codes the text needs in a
  // reading.
  std::u16string joined;
  for (const GString& t : tokens) joined += (joined.empty() ? u"" : u" ") + std::u16string(t.c_str());
  return joined;
}

// Sums over the questions of one kind. least starts at the largest value so that the first
// question replaces it, and by_count maps a number of kept readings to how many questions had it.
struct Tally {
  uint32_t questions = 0;
  uint32_t kept = 0;       // readings kept, summed
  uint32_t most = 0;
  uint32_t least = UINT32_MAX;
  std::map<uint32_t, uint32_t> by_count;
};

TEST(NorthBayreuthAddresses, EveryFullAddressKeepsItsOwnReading) {
  // A null extract means the data is not there, so the test is skipped rather than failed.
  const zgeo_osm::OsmExtract* extract = zgeo_test::shared_extract("north-bayreuth.osm.gz");
  if (!extract) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (north-bayreuth.osm.gz)";
  const AddrTokenParser parser;
  Tally tallies[2];  // city questions, postcode questions
  uint32_t full = 0, left_out = 0;
  for (const zgeo_osm::OsmAddress& a : extract->addresses) {
    // An address that lacks one of the four parts cannot form both questions, and it is not
    // counted as full either.
    if (a.street.empty() || a.number_text.empty() || a.postcode.empty() || a.city.empty()) continue;
    ++full;
    const std::u16string street = zgeo_osm::utf16_of(a.street), number = zgeo_osm::utf16_of(a.number_text);
    uint32_t street_tokens = 0, number_tokens = 0;
    const std::u16string street_kept = kept_tokens(street, &street_tokens);
    kept_tokens(number, &number_tokens);
    // No pattern could give these their own reading: a house number spans one token and a street
    // at most two. A number typed as "12 a" splits into two tokens and is left out.
    if (number_tokens != 1 || street_tokens == 0 || street_tokens > 2) {
      ++left_out;
      continue;
    }
    for (int kind = 0; kind < 2; ++kind) {
      const std::u16string last = zgeo_osm::utf16_of(kind == 0 ? a.city : a.postcode);
      uint32_t last_tokens = 0;
      const std::u16string last_kept = kept_tokens(last, &last_tokens);
      // Built from the raw texts, so the parser has to drop the street words itself.
      const std::u16string question = street + u" " + number + u" " + last;
      // The reading that gives each token its own field.
      std::string own(street_tokens, '5');
      // Hauptstrasse 12 Berlin gives 563, and with a postcode in the last place 564.
      own += '6';
      own += std::string(last_tokens, kind == 0 ? '3' : '4');

      GVector<GString> tokens, readings;
      ASSERT_EQ(parser.parse(question.c_str(), tokens, readings), 0u);
      // Filters in place, so the counts below are of the readings that survive.
      filter_readings(tokens, readings, nullptr, u"DEU");
      const std::vector<std::string> kept = zgeo_test::digits(readings);
      Tally& t = tallies[kind];
      ++t.questions;
      t.kept += readings.size();
      t.most = std::max(t.most, readings.size());
      t.least = std::min(t.least, readings.size());
      ++t.by_count[readings.size()];

      const auto found = std::find(kept.begin(), kept.end(), own);
      // Has to stop the test here, since the position found is used as an index next.
      ASSERT_NE(found, kept.end()) << u8(question) << ": no reading " << own;
      GVector<AddrRecord> records;
      // digits keeps the order of readings, so a position in kept is also the index of the
      // reading.
      ASSERT_EQ(readings_to_records(tokens, readings[static_cast<uint32_t>(found - kept.begin())], u"DEU", nullptr,
                                    records),
                kSearchOk)
          << u8(question);
      // With a street in the reading only the default country is tried; a city alone would also
      // bring records for its neighbours.
      ASSERT_EQ(records.size(), 1u) << u8(question);
      const AddrRecord& r = records[0];
      // Compared with the joined tokens, because a dropped street word never reaches the record.
      EXPECT_EQ(u8(r.street.c_str()), u8(street_kept)) << u8(question);
      EXPECT_EQ(u8(r.house_number.c_str()), u8(number)) << u8(question);
      EXPECT_EQ(u8((kind == 0 ? r.city : r.postal_code).c_str()), u8(last_kept)) << u8(question);
      EXPECT_EQ(u8(r.country.c_str()), "DEU");
    }
  }
  // Guards against a loop that passes because it checked hardly any address.
  EXPECT_GT(tallies[0].questions, 500u);
  std::cout << "north-bayreuth: " << full << " full addresses, " << left_out
            << " left out (number of several tokens, or a street of more than two tokens once street words go)\n";
  const char* kinds[] = {"street number city", "street number postcode"};
  for (int kind = 0; kind < 2; ++kind) {
    const Tally& t = tallies[kind];
    std::cout << "  \"" << kinds[kind] << "\": " << t.questions << " questions, readings kept per question "
              << t.least << " to " << t.most << ", mean " << static_cast<double>(t.kept) / t.questions << " (";
    // The map is sorted by key, so the spread prints from the fewest readings kept to the most.
    for (const auto& [count, questions] : t.by_count) std::cout << " " << count << ": " << questions;
    std::cout << " )\n";
  }
}

}  // namespace
