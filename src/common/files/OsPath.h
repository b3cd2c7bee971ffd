#pragma once
// Engine paths (UTF-16, either separator) in the form the operating system
// takes: UTF-8, '/' as the separator; and OS file names back as UTF-16.
#include <string>

namespace zcore {

// Converts path into out; false for a null path. Both '\\' and '/' become
// '/'. Every UTF-16 unit that is not part of a surrogate pair is encoded by
// itself, so names read back with append_os_name convert to the same bytes.
bool to_os_path(const char16_t* path, std::string& out);

// Appends the UTF-16 form of the UTF-8 bytes of an OS file name; a byte
// that starts no valid sequence becomes U+FFFD.
void append_os_name(const char* name, std::u16string& out);

}  // namespace zcore
