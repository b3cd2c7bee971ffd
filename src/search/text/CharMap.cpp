/*
 * Transliterates a text unit by unit through at most two shared lookup tables, chosen once from
 * the language code in the constructor.
 */
#include "search/text/CharMap.h"

#include "search/text/LanguageCode.h"

namespace zcore {

CharMap::CharMap(uint32_t language)
    : m_language(language),
      m_first(language == kLanguageGerman ? &german_char_map() : nullptr),
      m_general(&general_char_map()),
      m_identity(language == kLanguageUntransliterated) {}

uint32_t CharMap::apply(const char16_t* text, char16_t* out, uint32_t capacity) const {
  if (capacity == 0) return 0;
  const uint32_t room = capacity - 1;  // units before the terminator
  uint32_t n = 0;
  for (const char16_t* p = text ? text : u""; *p && n < room; ++p) {
    const char16_t c = *p;
    const char16_t* const* replacement = nullptr;
    if (c >= 128 && !m_identity) {
      // The German map must be asked first: its answer keeps the general map from being consulted.
      if (m_first) replacement = m_first->find(c);
      if (!replacement) replacement = m_general->find(c);
    }
    if (!replacement) {
      out[n++] = c;
      continue;
    }
    // A replacement can be cut in its middle: "aж" with capacity 3 gives "az" and the terminator.
    for (const char16_t* r = *replacement; *r && n < room; ++r) out[n++] = *r;
  }
  out[n] = 0;
  return n;
}

}  // namespace zcore
