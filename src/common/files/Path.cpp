/*
 * Creates single directories through the system and joins path parts with '/'.
 */
#include "common/files/Path.h"

#include <sys/stat.h>

#include <string>

#include "common/files/OsPath.h"

namespace zcore {

uint32_t make_directory(const char16_t* path) {
  if (!path) return 1;
  uint32_t units = 0;
  while (path[units] && units <= kMaxPathUnits) ++units;
  std::string os_path;
  // The count above stops at 1,024 units, so an overlong path is refused without being scanned to
  // its end or converted.
  if (units > kMaxPathUnits || !to_os_path(path, os_path)) return 1;
  struct stat st;
  if (stat(os_path.c_str(), &st) == 0) return 0;
  return mkdir(os_path.c_str(), 0777) == 0 ? 0 : 1;
}

void join_path(GString& out, const GVector<GString>& parts) {
  for (uint32_t i = 0; i < parts.size(); ++i) {
    if (parts[i].length() == 0) continue;
    out.append(parts[i]);
    // Decided by index alone: "a", "", "b" give "a/b".
    if (i + 1 < parts.size()) out.append(u'/');
  }
}

}  // namespace zcore
