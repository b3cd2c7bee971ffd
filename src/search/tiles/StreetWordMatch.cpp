/*
 * Decides for one index name whether a search word matches it and, if none does, whether the walk
 * over the ascending names can still find a match.
 */
#include "search/tiles/StreetWordMatch.h"

#include <algorithm>

#include "common/text/WideString.h"

namespace zcore {

namespace {

// wcsncmp over unsigned 16-bit codes.
int compare_n(const char16_t* a, const char16_t* b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

}  // namespace

WordMatch compare_words_with_name(const GVector<char16_t*>& words, const GVector<uint8_t>& skip,
                                  const char16_t* name, uint32_t prefix_length) {
  bool greater_seen = false;
  for (uint32_t i = 0; i < words.size(); ++i) {
    const char16_t* word = words[i];
    const uint32_t length = wide_length(word);
    if (i >= 3 && length < 3) break;
    if (i < skip.size() && skip[i]) continue;
    // With prefix length 5, BAKERSTREET matches the name BAKER on 5 units, whereas a later word B
    // is compared over all of BAKER and its terminator makes it smaller.
    const uint32_t n = (length == 1 && i > 0) ? wide_length(name) : std::min(length, prefix_length);
    const int order = compare_n(word, name, n);
    if (order == 0) return WordMatch::kMatch;
    if (order > 0) greater_seen = true;
  }
  return greater_seen ? WordMatch::kNext : WordMatch::kEndWalk;
}

}  // namespace zcore
