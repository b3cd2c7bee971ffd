// Arbitrary UTF-16 text (layout in tools/seeds/SearchTextFuzzInput.h)
// through the normaliser with each map code, the free-text parser, the
// reading filters and pruning, the records of every reading and the UK
// postcode helpers. Besides staying inside their buffers, words must fit
// the split buffer and the limits, folds the fold buffer, and readings the
// token count.
#include <cstddef>
#include <cstdint>

#include "common/records/AddrRecord.h"
#include "common/text/WideString.h"
#include "search/SearchStatus.h"
#include "search/freetext/AddrTokenParser.h"
#include "search/freetext/ReadingFilters.h"
#include "search/freetext/ReadingRecords.h"
#include "search/postal/UkPostcode.h"
#include "search/text/SearchTextNormaliser.h"
#include "seeds/SearchTextFuzzInput.h"
#include "FuzzRequire.h"

using namespace zcore;

namespace {

// Three independent checks run on one decoded text: this one splits and folds it, the second
// parses it into tokens and readings and turns those into records, the third tries the postcode
// helpers. Each builds its own working state, so their order does not matter. In the second, the
// tokens must stay unchanged while readings are filtered and converted, because a reading has one
// unit for each token.
void normalise(const char16_t* text, const zgeo_seeds::SearchTextFuzzInput& in) {
  SearchTextNormaliser n;
  for (uint32_t code : {172u, 42u, 25u}) {
    n.split_words(text, in.minimum, in.maximum, code);
    for (const char16_t* word : n.words()) {
      const uint32_t length = wide_length(word);
      require(length > 0 && length < SearchTextNormaliser::kSplitUnits);
      // A maximum of 0 means no upper limit is checked.
      require(in.maximum == 0 || length <= in.maximum);
      // No word may still hold a lower-case ASCII letter, whichever map code was used.
      for (const char16_t* p = word; *p; ++p) require(*p < u'a' || *p > u'z');
    }
    for (bool drop : {false, true}) {
      const char16_t* folded = n.fold(text, code, drop);
      require(wide_length(folded) < SearchTextNormaliser::kFoldUnits);
      for (const char16_t* p = folded; *p; ++p) {
        require(*p < u'a' || *p > u'z');
        // Separators may remain in the folded text only when drop is false.
        require(!drop || !is_search_separator(*p));
      }
    }
  }
}

void read_free_text(const char16_t* text) {
  static const AddrTokenParser parser;
  GVector<GString> tokens, readings;
  require(parser.parse(text, tokens, readings) == 0);
  // Three tokens, for example, allow only readings of length 3.
  for (const GString& r : readings) require(r.length() == tokens.size() && r.length() <= AddrTokenParser::kMaxTokens);
  for (const char16_t* country : {u"DEU", u"GBR"}) {
    // Each country filters its own copy, so the first country's filtering and pruning cannot
    // shrink the second's input.
    GVector<GString> kept = readings;
    filter_readings(tokens, kept, u"Bayreuth", country);
    require(kept.size() <= readings.size());
    GVector<AddrRecord> records;
    for (const GString& r : kept) {
      const uint32_t status = readings_to_records(tokens, r, country, nullptr, records);
      require(status == kSearchOk || status == kSearchNoCountry || status == kSearchBadHouseNumber);
      require(status != kSearchOk || !records.empty());
    }
    // Each status prunes what the previous one left. The emptiness test must be repeated every
    // round because kept[0] is read next.
    for (uint32_t status = 0; status < 6 && !kept.empty(); ++status) {
      const uint32_t before = kept.size();
      prune_after_failure(kept, kept[0], status);
      require(kept.size() <= before);
    }
  }
}

void uk_postcode(const char16_t* text) {
  const uint32_t sector = uk_sector_length(text);
  // 0 stands for no sector; otherwise a sector has 3 to 5 units, and the extracted string must
  // have the same length.
  require(sector == 0 || (sector >= 3 && sector <= 5));
  require(uk_postcode_sector(text).length() == sector);
  // The check with true may be stricter than the one with false, never looser.
  if (is_uk_postcode(text, true)) require(is_uk_postcode(text, false));
}

}  // namespace

// text points into in.text, so in has to live until the last check returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zgeo_seeds::SearchTextFuzzInput in = zgeo_seeds::decode_search_text_input(data, size);
  const char16_t* text = in.text.c_str();
  normalise(text, in);
  read_free_text(text);
  uk_postcode(text);
  return 0;
}
