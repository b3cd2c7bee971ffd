// Seeds for fuzz_search_text: the texts of the search-text test tables,
// UK postcodes, a text longer than the buffers once mapped, and unpaired
// surrogates.
#include <string>

#include "fixtures/SearchTextCases.h"
#include "seeds/SearchTextFuzzInput.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_search_text) {
  zgeo_seeds::Seeds seeds;
  for (const zgeo_fixtures::SplitCase& c : zgeo_fixtures::kSplitCases)
    seeds.push_back(zgeo_seeds::encode_search_text_input(c.text, c.minimum, c.maximum == 500 ? 1 : 0));
  for (const zgeo_fixtures::FoldCase& c : zgeo_fixtures::kFoldCases)
    seeds.push_back(zgeo_seeds::encode_search_text_input(c.text));
  for (const zgeo_fixtures::QueryCase& c : zgeo_fixtures::kQueryCases)
    seeds.push_back(zgeo_seeds::encode_search_text_input(c.text, 2, 1));
  for (const char16_t* text : {u"SW1A 1AA", u"M1 1AE", u"B33-8TH", u"DN55 1PT London", u"\xD800\xDC00\xDFFF x \xD83D"})
    seeds.push_back(zgeo_seeds::encode_search_text_input(text));
  seeds.push_back(zgeo_seeds::encode_search_text_input(std::u16string(200, u'\u0449'), 1, 1));
  seeds.push_back(zgeo_seeds::encode_search_text_input(u"Marktplatz Am Markt-", 1, 3));
  return seeds;
}
