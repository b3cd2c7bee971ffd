#pragma once
// A temporary file of one fuzzing process, rewritten with every input, for
// readers that take a path. It is removed when the process exits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zgeo_fuzz {

inline const std::string& scratch_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/zgeo-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  static const bool removed_at_exit = std::atexit([] { unlink(scratch_path().c_str()); }) == 0;
  (void)removed_at_exit;
  return path;
}

// Writes the input into the scratch file; false when that fails.
inline bool write_scratch_file(const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(scratch_path().c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

}  // namespace zgeo_fuzz
