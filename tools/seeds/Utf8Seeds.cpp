// Seeds for fuzz_utf8: well-formed texts across the sequence lengths, and
// the malformed shapes the decoder must refuse.
#include <string>

#include "common/text/TextEncoding.h"
#include "seeds/SeedRegistry.h"

namespace {

zgeo_seeds::Seeds::value_type bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Every code point of a range with the given step, encoded one after another.
std::string encoded_range(uint32_t first, uint32_t last, uint32_t step) {
  std::string out;
  for (uint32_t cp = first; cp <= last; cp += step) {
    uint8_t seq[6];
    const int len = zcore::utf8Encode(seq, cp, sizeof seq);
    if (len > 0) out.append(reinterpret_cast<char*>(seq), static_cast<size_t>(len));
  }
  return out;
}

}  // namespace

ZGEO_SEEDS(fuzz_utf8) {
  return {
      bytes("Hauptstra\xC3\x9F" "e 5, 28195 Bremen"),
      bytes("\xE6\x9D\xB1\xE4\xBA\xAC \xD8\xA7\xD9\x84\xD9\x82\xD8\xA7\xD9\x87\xD8\xB1\xD8\xA9"),
      bytes("pin \xF0\x9F\x93\x8D \xF4\x8F\xBF\xBF"),
      bytes(encoded_range(0x20, 0x7FF, 13)),
      bytes(encoded_range(0x800, 0xFFFF, 1021)),
      bytes(encoded_range(0x10000, 0x10FFFF, 65521)),
      bytes(encoded_range(0x110000, 0x7FFFFFFF, 0x3FFFFFF)),  // 4 to 6 byte forms past UTF-16
      bytes("\xED\xA0\xBD\xED\xB8\x80 \xED\xB0\x80"),         // surrogates written as UTF-8
      bytes("\xC0\x80 \xE0\x80\x80 \xF0\x8F\xBF\xBF \xFC\x83\xBF\xBF\xBF\xBF"),  // overlong
      bytes("ok \xE2\x82"),                                     // cut short
      bytes("\x80\xBF\xFE\xFF"),
      bytes(std::string("\x3D\xD8\x00\xDE\x00\xDC\x41\x00", 8)),  // UTF-16 units, a pair and a lone low
  };
}
