/*
 * Translates between country names and codes by scanning one static table from its first row, so
 * row order settles which of several matching rows wins. Lookups from a name try equality over the
 * whole table before they accept a prefix. Results are pointers, not copies.
 */
#include "common/countries/CountryNames.h"

#include "common/countries/CountryCodes.h"
#include "common/text/WideString.h"

namespace zcore {

namespace {

bool row_equals(const CountryNameRow& row, const char16_t* text) {
  return wide_compare_nocase(row.name, text) == 0 || wide_compare_nocase(row.code, text) == 0;
}

bool name_begins_with(const CountryNameRow& row, const char16_t* text, uint32_t length) {
  return wide_compare_nocase_n(row.name, text, length) == 0;
}

// Compares the text, not the pointers, because rows that share a code may hold it in separate
// literals.
bool holds_code(const GVector<const char16_t*>& codes, const char16_t* code) {
  for (const char16_t* held : codes)
    if (wide_compare(held, code) == 0) return true;
  return false;
}

// A code already held counts as success, so a nonzero answer means only that out could not grow.
uint32_t add_code(GVector<const char16_t*>& out, const char16_t* code) {
  if (holds_code(out, code)) return 0;
  return out.push_back(code) == 0 ? 0 : kGrowthFailed;
}

}  // namespace

const char16_t* country_code_from_name(const char16_t* text) {
  if (!text || !*text) return nullptr;
  for (const CountryNameRow& row : country_names)
    if (row_equals(row, text)) return row.code;
  const uint32_t length = wide_length(text);
  // A second pass, so that an early row which merely begins with the text cannot beat a later
  // exact match.
  for (const CountryNameRow& row : country_names)
    if (name_begins_with(row, text, length)) return row.code;
  return nullptr;
}

const char16_t* country_name_from_code(const char16_t* code) {
  if (!code || !*code) return nullptr;
  for (const CountryNameRow& row : country_names)
    if (wide_compare(row.code, code) == 0) return row.name;
  // Hands back the caller's own pointer, which lives only as long as the caller's text.
  return code;
}

uint32_t find_countries(const char16_t* text, GVector<const char16_t*>& out, bool exact) {
  out.clear();
  if (!text || !*text) return 0;
  for (const CountryNameRow& row : country_names)
    if (row_equals(row, text) && add_code(out, row.code) != 0) return kGrowthFailed;
  if (exact || !out.empty()) return 0;
  const uint32_t length = wide_length(text);
  for (const CountryNameRow& row : country_names)
    if (name_begins_with(row, text, length) && add_code(out, row.code) != 0) return kGrowthFailed;
  return 0;
}

}  // namespace zcore
