/*
 * Builds a path from the cache root and a file name; if the part list cannot grow, the path stays
 * empty.
 */
#include "mapdata/cache/RootFilePath.h"

#include "common/files/Path.h"

namespace zcore {

GString root_file_path(const GString& root, const char* name) {
  GVector<GString> parts;
  GString path;
  if (parts.push_back(root) == kGrowthFailed || parts.push_back(GString(name)) == kGrowthFailed) return path;
  join_path(path, parts);
  return path;
}

}  // namespace zcore
