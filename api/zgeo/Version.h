#pragma once
// Version of the zgeo engine library.

#include "zgeo/Export.h"

namespace zgeo {

// "major.minor" of the library a host has loaded.
ZGEO_API const char* library_version();

}  // namespace zgeo
