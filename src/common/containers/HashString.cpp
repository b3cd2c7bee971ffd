/*
 * Shifts the hash left four bits per byte and folds the overflow back, so results stay below 2^28.
 */
#include "common/containers/HashString.h"

namespace zcore {

uint32_t hashString(const char* text) {
  uint32_t h = 0;
  if (!text) return h;
  for (; *text; ++text) {
    const auto c = static_cast<int32_t>(static_cast<signed char>(*text));
    h = (h << 4) + static_cast<uint32_t>(c);
    const uint32_t g = h & 0xF0000000u;
    // Clears the top four bits after folding them into bits 4 to 7.
    if (g != 0) h ^= g ^ (g >> 24);
  }
  return h;
}

}  // namespace zcore
