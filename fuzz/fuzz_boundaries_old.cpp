// Arbitrary bytes as an old-layout boundary package, walked as the
// boundary layer reads it.
#include "LinePackageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz_line_package(data, size, false); }
