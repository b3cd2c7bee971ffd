// Arbitrary bytes as an elevation-contour package, walked record by
// record as the contour layer reads it.
#include "LinePackageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz_line_package(data, size, true); }
