/*
 * Reads a free-text address by assigning a field to each token. The constructor builds a table of
 * patterns, strings with one field code per token: each field set is put in every order, and each
 * order is expanded by repeating a field's code for as many tokens as it may span. Parsing splits
 * the text, drops street words and returns the patterns as long as the token list, so it only
 * reads the table.
 */
#include "search/freetext/AddrTokenParser.h"

#include "search/freetext/FieldCodes.h"
#include "search/freetext/ReadingFields.h"
#include "search/freetext/SplitQuery.h"
#include "search/freetext/StreetWords.h"

namespace zcore {

namespace {

// The field sets of the table, in table order; 0 ends a set.
constexpr uint32_t kMaxSetFields = 4;
// A house number appears only together with a street, and city and postal code never share a set.
// The order of the sets matters: patterns are built in it and readings are returned in it.
constexpr uint32_t kFieldSets[][kMaxSetFields] = {
    {kFieldStreet},
    {kFieldCity},
    {kFieldPostalCode},
    {kFieldCountry},
    {kFieldStreet, kFieldCity},
    {kFieldStreet, kFieldPostalCode},
    {kFieldStreet, kFieldHouseNumber},
    {kFieldCity, kFieldCountry},
    {kFieldPostalCode, kFieldCountry},
    {kFieldStreet, kFieldHouseNumber, kFieldCity},
    {kFieldStreet, kFieldHouseNumber, kFieldPostalCode},
    {kFieldStreet, kFieldCity, kFieldCountry},
    {kFieldStreet, kFieldPostalCode, kFieldCountry},
    {kFieldStreet, kFieldHouseNumber, kFieldCity, kFieldCountry},
    {kFieldStreet, kFieldHouseNumber, kFieldPostalCode, kFieldCountry},
};

}  // namespace

AddrTokenParser::AddrTokenParser() { build_patterns(); }

uint32_t AddrTokenParser::build_patterns() {
  m_patterns.clear();
  for (const auto& set : kFieldSets) {
    uint32_t count = 0;
    while (count < kMaxSetFields && set[count] != 0) ++count;
    if (add_permutations(set, count) != 0) return kGrowthFailed;
  }
  return 0;
}

uint32_t AddrTokenParser::add_permutations(const uint32_t* fields, uint32_t count) {
  // The upper bound keeps the copies here and in permute within their kMaxTokens places.
  if (count == 0 || count > kMaxTokens) return 0;
  uint32_t work[kMaxTokens];
  for (uint32_t i = 0; i < count; ++i) work[i] = fields[i];
  return permute(work, 0, count);
}

// Orders of fields[first..count): each field in turn takes position first
// (the others keeping their order behind it), then the rest is permuted.
uint32_t AddrTokenParser::permute(uint32_t* fields, uint32_t first, uint32_t count) {
  if (first + 1 >= count) return expand_spans(fields, count);
  for (uint32_t pick = first; pick < count; ++pick) {
    // Each pick works on its own copy, so the next one starts again from the order the caller
    // passed.
    uint32_t order[kMaxTokens];
    for (uint32_t i = 0; i < count; ++i) order[i] = fields[i];
    const uint32_t chosen = order[pick];
    // Moves the fields before the pick back by one place to free position first. With first 0 and
    // pick 2, {A, B, C} becomes {C, A, B}.
    for (uint32_t i = pick; i > first; --i) order[i] = order[i - 1];
    order[first] = chosen;
    if (permute(order, first + 1, count) != 0) return kGrowthFailed;
  }
  return 0;
}

uint32_t AddrTokenParser::expand_spans(const uint32_t* order, uint32_t count) {
  GString prefix(u"");
  return spans(order, count, prefix);
}

uint32_t AddrTokenParser::spans(const uint32_t* order, uint32_t count, GString& prefix) {
  // Every field has been given its span, so the prefix is a finished pattern.
  if (count == 0) return m_patterns.push_back(prefix);
  // Shorter spans come first. If A may span 2 tokens and B only 1, the order A, B gives AB and
  // then AAB.
  const uint32_t limit = field_span_limit(order[0]);
  for (uint32_t span = 1; span <= limit; ++span) {
    GString longer = prefix;
    for (uint32_t i = 0; i < span; ++i) longer.append(static_cast<char16_t>(order[0]));
    if (spans(order + 1, count - 1, longer) != 0) return kGrowthFailed;
  }
  return 0;
}

uint32_t AddrTokenParser::parse(const char16_t* text, GVector<GString>& tokens, GVector<GString>& readings) const {
  readings.clear();
  tokens.clear();
  if (split_query(text, tokens) != 0) return kGrowthFailed;
  // This has to precede the count, because patterns are matched against the tokens that remain.
  const bool dropped = drop_street_words(tokens) > 0;
  const uint32_t count = tokens.size();
  // No pattern is tried here: readings stays empty while tokens keeps what was split.
  if (count == 0 || count > kMaxTokens) return 0;
  for (const GString& pattern : m_patterns) {
    if (pattern.length() != count) continue;
    // A dropped street word shows that the text names a street, so patterns without a street field
    // are passed over.
    if (dropped && find_field(pattern, kFieldStreet) < 0) continue;
    if (readings.push_back(pattern) != 0) return kGrowthFailed;
  }
  return 0;
}

}  // namespace zcore
