/*
 * Joins a root folder and a file name with one separator; an empty root gives the bare name.
 */
#include "mapdata/RootFilePath.h"

namespace zcore {

GString root_file_path(const GString& root, const char* name) {
  GString path = root;
  const uint32_t n = path.length();
  if (n > 0) {
    const char16_t last = path.c_str()[n - 1];
    if (last != u'/' && last != u'\\') path.append(u'/');
  }
  path.append(GString(name));
  return path;
}

}  // namespace zcore
