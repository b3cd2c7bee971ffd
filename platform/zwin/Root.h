#pragma once
// Windows-form paths ("C:\Program Files\...") live below one root folder:
// ZGEO_ROOT, else $XDG_DATA_HOME/zgeo/root (~/.local/share/zgeo/root), unless
// a host sets one. "X:\a\b" is <root>/X/a/b; without a drive letter the path
// is on drive C; '\' and '/' both separate; "." and ".." are resolved by
// name and never leave the drive's folder. Each component names an existing
// entry exactly, else one that matches it ignoring ASCII case; new entries
// keep the case given.
#include <string>

#include "zwin/Types.h"

// Sets the root folder (null or "" returns to the environment's).
ZWIN_API void zwin_set_root(const char* folder);
ZWIN_API std::string zwin_root();
// The native path of a Windows-form path.
ZWIN_API std::string zwin_map_path(const char* windows_path);
