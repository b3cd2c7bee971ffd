// Arbitrary bytes as a block package of either layout, walked polygon by
// polygon as the block layers reads it.
#include "AreaPackageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_area_package(data, size, zcore::AreaKind::kBlocks);
}
