#pragma once
// Engine paths (UTF-16, either separator) in the form the operating system
// takes: UTF-8, '/' as the separator.
#include <cstddef>
#include <string>

namespace zcore {

// Converts path into out; false for a null path. Both '\\' and '/' become
// '/'; an unpaired surrogate becomes U+FFFD.
bool to_os_path(const char16_t* path, std::string& out);

// Converts the UTF-8 bytes of an OS file name to UTF-16 (appended to out);
// an invalid sequence gives U+FFFD for each of its bytes.
void append_from_os_name(const char* name, std::u16string& out);

}  // namespace zcore
