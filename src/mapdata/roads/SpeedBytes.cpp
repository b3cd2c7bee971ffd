/*
 * Expands packed speeds: a palette of values, then one bit per item that either repeats the
 * current value or announces a new palette index.
 */
#include "mapdata/roads/SpeedBytes.h"

#include "common/coding/GBitReader.h"

namespace zcore {

Status decode_speed_bytes(const uint8_t* data, uint32_t size, uint32_t count, uint8_t* out) {
  GBitReader r(data, size);
  const uint32_t palette_size = r.read_gamma();
  // Checked before the fill loop, which would otherwise write past the fixed array.
  if (palette_size > kMaxSpeedPalette) return kCorruptRecord;
  uint8_t palette[kMaxSpeedPalette];
  const uint32_t width = r.read_bits(5);
  for (uint32_t i = 0; i < palette_size; ++i) {
    const uint32_t v = r.read_rice(width);
    palette[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
  }
  const uint32_t k = r.read_bits(5);
  uint8_t current = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Items before the first set bit get 0.
    if (r.read_bit()) {
      const uint32_t index = r.read_rice(k);
      if (index >= palette_size) return kCorruptRecord;
      current = palette[index];
    }
    out[i] = current;
    if (r.overrun()) return kCorruptRecord;
  }
  return r.overrun() ? kCorruptRecord : kOk;
}

}  // namespace zcore
