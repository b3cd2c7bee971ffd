#pragma once
// The character map of one language code: the German spellings first for
// code 42, then the general map; code 25 leaves texts as they are.
#include <cstdint>

#include "search/text/CharMaps.h"

namespace zcore {

class CharMap {
 public:
  explicit CharMap(uint32_t language);

  // Writes the mapped text and its terminator into out, which holds
  // capacity units: characters below 128 are copied, others replaced by
  // the text of the first map that holds them, or copied when none does.
  // A text that does not fit is cut at the buffer's end, the terminator in
  // its last unit; nothing is written beyond it (capacity 0 writes
  // nothing). Answers the units written before the terminator. A null text
  // reads as empty.
  uint32_t apply(const char16_t* text, char16_t* out, uint32_t capacity) const;

  uint32_t language() const { return m_language; }
  const CharReplacementMap* first_map() const { return m_first; }
  const CharReplacementMap* general_map() const { return m_general; }
  bool identity() const { return m_identity; }

 private:
  uint32_t m_language;
  const CharReplacementMap* m_first;    // the German map for code 42, else null
  const CharReplacementMap* m_general;  // always the general map
  bool m_identity;                      // code 25
};

}  // namespace zcore
