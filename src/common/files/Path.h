#pragma once
// Directories and paths. '/' is the separator the engine writes; paths it
// is given may use '/' or '\\'.
#include <cstdint>

#include "common/text/GString.h"
#include "common/containers/GVector.h"

namespace zcore {

// Paths longer than this are refused by make_directory.
inline constexpr uint32_t kMaxPathUnits = 1023;

// Creates the directory (its parent must exist): 0 when it was created or
// something already exists under that name, 1 when it cannot be created
// (also for a null path or one of more than kMaxPathUnits units).
uint32_t make_directory(const char16_t* path);

// Appends the non-empty parts to out, each followed by '/' unless it is the
// last element of parts: an empty part adds nothing, an empty last part
// leaves a trailing '/'. The result is not limited in length.
void join_path(GString& out, const GVector<GString>& parts);

}  // namespace zcore
