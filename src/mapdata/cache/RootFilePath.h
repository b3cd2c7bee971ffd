#pragma once
// Paths of the files that live directly in the cache root
// ("CachedatHeader.cdt", "config.cfg").
#include "common/text/GString.h"

namespace zcore {

// root + '/' + name (join_path); an empty root gives the name alone.
GString root_file_path(const GString& root, const char* name);

}  // namespace zcore
