/*
 * Matches filter words to name words by prefix; order is ignored, and one name word may satisfy
 * several filter words.
 */
#include "search/places/WordsMatch.h"

namespace zcore {

namespace {

bool begins_with(const char16_t* word, const char16_t* prefix) {
  // A word shorter than the prefix fails at its terminator, so nothing beyond it is read.
  for (; *prefix; ++prefix, ++word)
    if (*word != *prefix) return false;
  return true;
}

}  // namespace

bool words_match(const GVector<char16_t*>& filter, const GVector<char16_t*>& name) {
  for (const char16_t* f : filter) {
    bool found = false;
    for (const char16_t* w : name) {
      if (begins_with(w, f)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace zcore
