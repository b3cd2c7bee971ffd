/*
 * Decodes the count and text codes that record decoders read from a package's bit stream. Each
 * call moves the caller's reader, so calls must follow the order of the fields.
 */
#include "mapdata/decoders/MapBitCodes.h"

#include "common/memory/Mem.h"

namespace zcore {

uint32_t read_count(GBitReader& r) {
  const uint32_t n = r.read_bits(8);
  return n == 255 ? r.read_bits(20) : n;
}

uint32_t read_small_count(GBitReader& r) {
  if (r.read_bit()) return 1;
  uint32_t sum = 0;
  for (;;) {
    // The bits 0, 1111, 0011 give 15 + 3 + 2 = 20. A single group of 0 gives 2, so 1 has only the
    // one-bit form.
    const uint32_t group = r.read_bits(4);
    sum += group;
    if (group < 15) break;  // past the end groups read 0, so this ends
  }
  return sum + 2;
}

void skip_flagged(GBitReader& r) {
  const uint32_t width = r.read_bit() ? 24 : 7;
  r.skip(r.read_bits(width));
}

uint32_t read_text_bytes(GBitReader& r, uint32_t n, TextEncoding encoding, char16_t* out) {
  // The clamp keeps the fill loop inside the fixed stack buffer.
  if (n > kMaxRecordTextBytes) n = kMaxRecordTextBytes;
  if (!out) {
    r.skip(8 * n);
    return 0;
  }
  uint8_t bytes[kMaxRecordTextBytes];
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(r.read_bits(8));
  return map_text_to_wide(bytes, n, encoding, out);
}

uint32_t read_counted_text(GBitReader& r, TextEncoding encoding, char16_t* out) {
  return read_text_bytes(r, r.read_bits(8), encoding, out);
}

uint32_t read_text(GBitReader& r, TextEncoding encoding, char16_t* out) {
  r.read_bit();
  return read_counted_text(r, encoding, out);
}

Status read_string(GBitReader& r, TextEncoding encoding, char16_t** out) {
  *out = nullptr;
  const uint32_t n = r.read_bits(8);
  if (n == 0) return 1;
  // Tested before anything is allocated, since reading past the end would pass zero bytes off as
  // text. The skip moves the reader just as a complete text would.
  if (r.remaining_bits() < 8 * n) {
    r.skip(8 * n);
    return kCorruptRecord;
  }
  uint8_t bytes[kMaxRecordTextBytes];
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(r.read_bits(8));
  char16_t* text = nullptr;
  const Status s = mem_alloc(sizeof(char16_t) * (map_text_units(bytes, n, encoding) + 1), &text);
  if (s != kOk) return s;
  map_text_to_wide(bytes, n, encoding, text);
  *out = text;
  return kOk;
}

}  // namespace zcore
