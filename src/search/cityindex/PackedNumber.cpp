#include "search/cityindex/PackedNumber.h"

#include "common/files/GFile.h"
#include "search/cityindex/CityIndexCounters.h"

namespace zcore {
namespace {

// Accumulates the digits of one number; add answers true at its last byte.
struct PackedDecoder {
  uint32_t value = 0;
  uint32_t scale = 1;

  bool add(uint8_t byte) {
    const bool last = byte >= 128;
    value += (last ? byte - 128u : byte) * scale;
    scale *= 128u;  // wraps to 0 after the fifth digit, as the sum does
    return last;
  }
};

// Bytes from the position to the end of the file; 0 when either is unknown.
uint32_t bytes_left(GFile& file) {
  uint32_t position = 0, size = 0;
  if (file.tell(&position) != 0 || file.size(&size) != 0 || position >= size) return 0;
  return size - position;
}

}  // namespace

uint32_t encode_packed_number(uint32_t value, uint8_t* out) {
  uint32_t n = 0;
  do {
    out[n++] = static_cast<uint8_t>(value % 128);
    value /= 128;
  } while (value);
  out[n - 1] += 128;
  return n;
}

uint32_t read_packed_number(GFile& file, uint32_t* value) {
  *value = 0;
  if (!file.is_open()) return 2;
  PackedDecoder d;
  for (;;) {
    uint8_t byte = 0;
    uint32_t got = 0;
    ++city_index_counters().read_calls;
    if (file.read(&byte, 1, &got) != 0 || got != 1) break;
    const bool last = d.add(byte);
    *value = d.value;
    if (last) break;
  }
  return 0;
}

uint32_t write_packed_number(GFile& file, uint32_t value) {
  if (!file.is_open()) return 2;
  uint8_t digits[kPackedNumberMaxBytes];
  file.write(digits, encode_packed_number(value, digits));
  return 0;
}

uint32_t read_packed_list(GFile& file, GVector<uint32_t>& out) {
  if (!file.is_open()) return 2;
  uint32_t left = bytes_left(file);
  uint8_t chunk[kPackedListChunk];
  PackedDecoder d;
  bool have_count = false;
  uint32_t remaining = 0;  // values still to append once the count is known
  for (;;) {
    uint32_t got = 0;
    ++city_index_counters().read_calls;
    file.read(chunk, kPackedListChunk, &got);
    if (got == 0 || got > kPackedListChunk) break;
    for (uint32_t i = 0; i < got; ++i) {
      if (!d.add(chunk[i])) continue;
      if (!have_count) {
        have_count = true;
        remaining = d.value;
        if (remaining == 0) return 0;
        // Every value takes a byte at least: the file cannot hold more
        // values than the bytes after the count.
        const uint32_t after = left > i + 1 ? left - (i + 1) : 0;
        out.reserve(out.size() + (remaining < after ? remaining : after));
      } else {
        if (out.push_back(d.value) != 0) return 0;
        if (--remaining == 0) return 0;
      }
      d = PackedDecoder();
    }
    left = left > got ? left - got : 0;
    if (got < kPackedListChunk) break;
  }
  return 0;
}

}  // namespace zcore
