#pragma once
// The normal form in which every offline search compares typed text with
// names: non-ASCII letters transliterated by the character map of a
// language code, ASCII letters in upper case, the text cut into words at
// the separator characters. The object keeps the words of its last split;
// each normaliser belongs to one search on one thread.
#include <cstdint>

#include "common/containers/GVector.h"
#include "search/text/CharMap.h"

namespace zcore {

// The 21 separators, in this order: blank, tab, comma, colon, quotation
// mark, apostrophe, both parentheses, asterisk, hyphen-minus, commercial
// at, vertical line, number sign, less-than and greater-than sign, solidus,
// reverse solidus, both square brackets, full stop and middle dot.
extern const char16_t search_separators[];
constexpr uint32_t kSearchSeparatorCount = 21;
bool is_search_separator(char16_t c);

class SearchTextNormaliser {
 public:
  // Units of the split work buffer and of the fold buffer, terminators
  // included. A mapped text longer than a buffer is cut at its end.
  static constexpr uint32_t kSplitUnits = 128;
  static constexpr uint32_t kFoldUnits = 132;

  SearchTextNormaliser() = default;
  ~SearchTextNormaliser();
  SearchTextNormaliser(const SearchTextNormaliser&) = delete;
  SearchTextNormaliser& operator=(const SearchTextNormaliser&) = delete;

  // Keeps the map when it was made for this code, else makes the code's.
  void use_map(uint32_t language);

  // Replaces the words by those of text: mapped (cut to the split buffer),
  // characters 1 to 126 upper-cased (ASCII only). When the mapped text is
  // at least `maximum` long (or maximum is 0) and at least `minimum`, its
  // first `maximum` characters without trailing separators come first (so
  // a maximum of 0 adds nothing here). Then every piece between
  // separators of at least `minimum` characters, cut to `maximum` when that
  // is not 0; empty pieces never count. A null text gives no words.
  void split_words(const char16_t* text, uint32_t minimum, uint32_t maximum, uint32_t language);

  // The text mapped into the fold buffer (cut there), separators removed
  // when drop is set, else kept with the hyphen turned into a blank,
  // characters 1 to 126 upper-cased. Answers the buffer, valid until the
  // next fold.
  const char16_t* fold(const char16_t* text, uint32_t language, bool drop);

  // The words of the last split, each an owned terminated text.
  const GVector<char16_t*>& words() const { return m_words; }
  void clear_words();

  const CharMap* map() const { return m_map; }
  uint32_t map_code() const { return m_map_code; }

 private:
  void add_word(const char16_t* text, uint32_t length);

  GVector<char16_t*> m_words;
  CharMap* m_map = nullptr;
  uint32_t m_map_code = 0;
  char16_t m_text[kFoldUnits] = {};
};

}  // namespace zcore
