/*
 * Returns the version as a string literal, which the caller must not free.
 */
#include "zgeo/Version.h"

namespace zgeo {

const char* library_version() { return "0.1"; }

}  // namespace zgeo
