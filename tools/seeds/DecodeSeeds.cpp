/*
 * Encodes the same few fields, from numbers and text to a word list and a flag, once in raw and
 * once in hex mode.
 */
#include "common/coding/Encode.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_decode) {
  zgeo_seeds::Seeds seeds;
  for (int mode : {zcore::Encode::kRaw, zcore::Encode::kHex}) {
    std::vector<uint8_t> buffer(512);
    zcore::Encode e(buffer.data(), static_cast<uint32_t>(buffer.size()), mode);
    e.put_u32(22, 0x12345678);
    e.put_text(8, "Berlin");
    e.put_wtext(9, u"Stra\u00dfe");
    const uint32_t words[3] = {1, 2, 3};
    e.put_words(12, words, 3);
    e.put_flag(4, 1);
    e.put_end();
    // Drops the unused rest of the 512 bytes.
    buffer.resize(e.size());
    seeds.push_back(buffer);
  }
  return seeds;
}
