/*
 * Strips street words from a token list in place, comparing each token with a fixed table.
 */
#include "search/freetext/StreetWords.h"

#include "common/text/WideString.h"

namespace zcore {

// kStreetWordCount must match the list: too small does not compile, too large leaves null entries
// that is_street_word would hand to the comparison.
const char16_t* const street_words[kStreetWordCount] = {
    u"Am",      u"An",     u"Auf",    u"das",       u"der",      u"die",       u"Strasse", u"Stra\u00DFe",
    u"str",     u"Calle",  u"Carrer", u"Camino",    u"Plaza",    u"Avenida",   u"Carretera",
    u"Traves\u00EDa",      u"Rue",    u"Chemin",    u"Route",    u"Avenue",    u"Place",   u"Boulevard",
    u"Road",    u"Close",  u"Street", u"Lane",      u"Avenue",   u"Drive",     u"Way",     u"Court",
    u"Place",   u"Crescent", u"Gardens", u"Grove",  u"Park",     u"Hill",      u"Saint",   u"Rd",
    u"St",      u"Dr",     u"Ave",    u"Ln",        u"Ct",       u"Hwy",       u"Co",      u"Pl",
    u"Highway", u"AVINGUDA",
};

bool is_street_word(const char16_t* token) {
  // A token that reads as a number other than 0 leaves before the table is walked.
  if (!token || wide_to_int(token) != 0) return false;
  for (const char16_t* word : street_words)
    if (wide_compare_nocase(token, word) == 0) return true;
  return false;
}

uint32_t drop_street_words(GVector<GString>& tokens) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    if (is_street_word(tokens[i].c_str())) continue;
    if (kept != i) tokens[kept] = tokens[i];
    ++kept;
  }
  // Taken before the resize, after which size and kept are equal and the answer would be 0.
  const uint32_t dropped = tokens.size() - kept;
  tokens.resize(kept);
  return dropped;
}

}  // namespace zcore
