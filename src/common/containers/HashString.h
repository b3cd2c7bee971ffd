#pragma once
// The text hash of text-keyed tables.
#include <cstdint>

namespace zcore {

// PJW (ELF) hash of a NUL-terminated narrow text; each byte counts as a
// signed 8-bit value, so bytes from 0x80 add negative amounts. An empty (or
// null) text hashes to 0.
uint32_t hashString(const char* text);

}  // namespace zcore
