#pragma once
// Directories and paths. '/' is the separator the engine writes; paths it
// is given may use '/' or '\\'.
#include <cstdint>

namespace zcore {

// Paths longer than this are refused by make_directory.
inline constexpr uint32_t kMaxPathUnits = 1023;

// Creates the directory (its parent must exist): 0 when it was created or
// something already exists under that name, 1 when it cannot be created
// (also for a null path or one of more than kMaxPathUnits units).
uint32_t make_directory(const char16_t* path);

}  // namespace zcore
