/*
 * Walks the names GDir yields for the pattern, converts each to an OS path and appends its face
 * through load_font_file, counting only the successes.
 */
#include "render/text/FontFolder.h"

#include <string>

#include "common/files/GDir.h"
#include "common/files/OsPath.h"
#include "render/text/FontList.h"

namespace zcore {

uint32_t load_font_folder(const char16_t* folder) {
  if (!folder) return 0;
  GDir dir;
  dir.open(GString(folder), GString(u"*.ttf"));
  uint32_t added = 0;
  GString path;
  std::string os_path;
  while (dir.next(path)) {
    if (to_os_path(path.c_str(), os_path) && load_font_file(os_path.c_str(), -1) == kOk) ++added;
  }
  return added;
}

}  // namespace zcore
