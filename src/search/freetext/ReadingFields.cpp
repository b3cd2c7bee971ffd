/*
 * Walks a reading unit by unit up to its terminating zero, so a null buffer acts as an empty
 * reading: count 0, position -1, no codes.
 */
#include "search/freetext/ReadingFields.h"

namespace zcore {

uint32_t count_field(const GString& reading, uint32_t code) {
  const char16_t* r = reading.data();
  uint32_t count = 0;
  for (uint32_t i = 0; r && r[i]; ++i) count += r[i] == code;
  return count;
}

int32_t find_field(const GString& reading, uint32_t code) {
  const char16_t* r = reading.data();
  for (uint32_t i = 0; r && r[i]; ++i)
    if (r[i] == code) return static_cast<int32_t>(i);
  return -1;
}

uint32_t reading_codes(const GString& reading, GVector<uint32_t>& out) {
  // Emptied first, or codes of an earlier reading would stand before the new ones.
  out.resize(0);
  const char16_t* r = reading.data();
  for (uint32_t i = 0; r && r[i]; ++i)
    if (out.push_back(r[i]) != 0) return kGrowthFailed;
  return 0;
}

}  // namespace zcore
