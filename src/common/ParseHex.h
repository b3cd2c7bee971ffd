#pragma once
// Leading hexadecimal digits of a text (disk-cache file names).
#include <cstdint>

namespace zcore {

// Reads at most 8 leading hexadecimal digits (0-9, a-f, A-F) of a
// NUL-terminated text, stopping at the first other character. Answers the
// number of digits used in the high 32 bits and their value in the low 32
// bits; a text without a leading digit (or a null one) answers 0.
uint64_t parse_hex(const char* text);

}  // namespace zcore
