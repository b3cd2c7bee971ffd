#pragma once
// Version of the zgeo engine library.

namespace zgeo {

// "major.minor" of the library a host has loaded.
const char* library_version();

}  // namespace zgeo
