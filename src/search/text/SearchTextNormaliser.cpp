/*
 * Brings typed text and names into one comparable form: both split_words and fold first select the
 * map, then transliterate into a fixed buffer, then upper-case the result. split_words stores
 * owned copies of the words, while fold rewrites its member buffer in place. The character map is
 * kept between calls and rebuilt only when the language code changes.
 */
#include "search/text/SearchTextNormaliser.h"

#include <cstring>

namespace zcore {

const char16_t search_separators[] = u" \t,:\"'()*-@|#<>/\\[].\u00B7";

namespace {

// The array also holds the terminator, hence the 1 added.
static_assert(sizeof(search_separators) / sizeof(char16_t) == kSearchSeparatorCount + 1);

// The C runtime's toupper in the "C" locale, for the characters 1 to 126.
char16_t ascii_upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

}  // namespace

bool is_search_separator(char16_t c) {
  if (c == 0) return false;
  for (const char16_t* s = search_separators; *s; ++s)
    if (*s == c) return true;
  return false;
}

SearchTextNormaliser::~SearchTextNormaliser() {
  delete m_map;
  clear_words();
}

void SearchTextNormaliser::use_map(uint32_t language) {
  // The pointer is tested too because m_map_code starts at 0, which would otherwise pass for a map
  // already made for code 0.
  if (m_map && m_map_code == language) return;
  delete m_map;
  m_map = new CharMap(language);
  m_map_code = language;
}

void SearchTextNormaliser::clear_words() {
  for (char16_t* word : m_words) delete[] word;
  m_words.clear();
}

void SearchTextNormaliser::add_word(const char16_t* text, uint32_t length) {
  char16_t* word = new char16_t[length + 1];
  std::memcpy(word, text, length * sizeof(char16_t));
  word[length] = 0;
  // When the list cannot grow, the word is freed and left out without a report.
  if (m_words.push_back(word) != 0) delete[] word;
}

void SearchTextNormaliser::split_words(const char16_t* text, uint32_t minimum, uint32_t maximum,
                                       uint32_t language) {
  use_map(language);
  char16_t work[kSplitUnits];
  const uint32_t length = m_map->apply(text, work, kSplitUnits);
  // Upper-casing follows the mapping so that it also reaches replacement letters: ö becomes "oe",
  // then "OE" for code 42.
  for (uint32_t i = 0; i < length; ++i) work[i] = ascii_upper(work[i]);
  // The old words are freed only after text was copied into work, so text may itself be one of
  // them.
  clear_words();

  // With minimum 2 and maximum 6, "Bad Homburg" gives "BAD HO" here, then "BAD" and "HOMBUR" from
  // the loop below.
  if ((length >= maximum || maximum == 0) && length >= minimum) {
    uint32_t n = length < maximum ? length : maximum;
    while (n > 0 && is_search_separator(work[n - 1])) --n;
    if (n > 0) add_word(work, n);
  }

  uint32_t start = 0;
  // Running to i == length treats the end of the text as a separator, which closes the last piece.
  for (uint32_t i = 0; i <= length; ++i) {
    if (i < length && !is_search_separator(work[i])) continue;
    const uint32_t piece = i - start;
    if (piece > 0 && piece >= minimum) add_word(work + start, maximum != 0 && piece > maximum ? maximum : piece);
    start = i + 1;
  }
}

const char16_t* SearchTextNormaliser::fold(const char16_t* text, uint32_t language, bool drop) {
  use_map(language);
  const uint32_t length = m_map->apply(text, m_text, kFoldUnits);
  uint32_t out = 0;
  for (uint32_t i = 0; i < length; ++i) {
    char16_t c = m_text[i];
    if (is_search_separator(c)) {
      if (drop) continue;
      if (c == u'-') c = u' ';
    } else {
      c = ascii_upper(c);
    }
    // out never passes i, so the buffer can be compacted while it is read. "St.-Anna" becomes
    // "STANNA" with drop and "ST. ANNA" without.
    m_text[out++] = c;
  }
  m_text[out] = 0;
  return m_text;
}

}  // namespace zcore
