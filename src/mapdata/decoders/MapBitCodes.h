#pragma once
// The small codes every map-data package shares, read with GBitReader.
// Callers check reader.overrun() after a record: past the end these codes
// read zero bits like the reader itself, so a truncated record reads as
// short values rather than failing here.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/core/Status.h"
#include "mapdata/names/MapText.h"

namespace zcore {

// 8 bits; the value 255 is followed by a 20-bit value, which is the result.
uint32_t read_count(GBitReader& r);

// One bit 1 gives 1; a bit 0 is followed by 4-bit groups summed up to and
// including the first group below 15, the result being the sum + 2.
uint32_t read_small_count(GBitReader& r);

// Skips a segment-id list by its header: a bit f, a (f ? 24 : 7)-bit length
// L, then L bits.
void skip_flagged(GBitReader& r);

// A bit that nothing uses.
inline void read_flag(GBitReader& r) { r.read_bit(); }

// A text of n bytes (n at most 255) converted into out (kRecordTextUnits
// units) in the given encoding; answers the units written. A null out skips
// the bytes and answers 0.
uint32_t read_text_bytes(GBitReader& r, uint32_t n, TextEncoding encoding, char16_t* out);

// An 8-bit length n, then a text of n bytes.
uint32_t read_counted_text(GBitReader& r, TextEncoding encoding, char16_t* out);

// One skipped bit, then read_counted_text.
uint32_t read_text(GBitReader& r, TextEncoding encoding, char16_t* out);

// An 8-bit length n; n = 0 answers 1 with *out null. Otherwise the n bytes
// into a new 0-terminated UTF-16 buffer from mem_alloc (the caller frees it
// with mem_free) and 0; kOutOfMemory when it cannot be allocated and
// kCorruptRecord when the stream ends inside the text, *out null both times.
Status read_string(GBitReader& r, TextEncoding encoding, char16_t** out);

}  // namespace zcore
