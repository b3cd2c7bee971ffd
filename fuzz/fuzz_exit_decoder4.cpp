// Decodes and walks a package with the decoder DecoderKind::kExits4 chooses
// (input layout in seeds/DecoderFuzzInput.h).
#include "seeds/DecoderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return zgeo_seeds::fuzz_decoder(zcore::DecoderKind::kExits4, data, size);
}
