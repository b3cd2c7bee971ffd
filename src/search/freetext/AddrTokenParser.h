#pragma once
// Readings of a free-text address question: the question is cut into
// tokens, street words are dropped, and every pattern of the table whose
// length equals the number of tokens left is a reading, in table order.
//
// The table holds every assignment of address fields to one to seven
// tokens allowed by 15 field sets (street; city; postal code; country;
// street and city; ...; street, house number, postal code and country):
// every order of each set's fields, and for each order every span of 1 or
// 2 tokens per field within the field's span limit. It is built once by the
// constructor and only read afterwards.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/GString.h"

namespace zcore {

class AddrTokenParser {
 public:
  static constexpr uint32_t kMaxTokens = 7;
  static constexpr uint32_t kPatternCount = 431;

  AddrTokenParser();
  ~AddrTokenParser() = default;
  AddrTokenParser(const AddrTokenParser&) = delete;
  AddrTokenParser& operator=(const AddrTokenParser&) = delete;

  // Empties the table and fills it from the 15 field sets. Answers 0, or
  // kGrowthFailed when the table cannot grow (it then holds what fitted).
  uint32_t build_patterns();
  // Appends the patterns of every order of the fields: the first position
  // takes each field in the given order, followed by every order of the
  // others.
  uint32_t add_permutations(const uint32_t* fields, uint32_t count);
  // Appends the patterns of one order of fields: the first field over 1
  // and then 2 tokens (within its span limit), each followed by every span
  // choice of the others.
  uint32_t expand_spans(const uint32_t* order, uint32_t count);

  // Empties tokens and readings; tokens become the question's tokens
  // without street words, readings a copy of every pattern as long as
  // tokens, in table order. When a street word was dropped only the
  // readings with a street field stay. More than seven tokens (or none)
  // give no reading. Answers 0, or kGrowthFailed when a list cannot grow.
  uint32_t parse(const char16_t* text, GVector<GString>& tokens, GVector<GString>& readings) const;

  const GVector<GString>& patterns() const { return m_patterns; }

 private:
  uint32_t permute(uint32_t* fields, uint32_t first, uint32_t count);
  uint32_t spans(const uint32_t* order, uint32_t count, GString& prefix);

  GVector<GString> m_patterns;
};

}  // namespace zcore
