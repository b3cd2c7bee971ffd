#pragma once
// "config.cfg" in the cache root keeps the process's map-data version
// record and the disk cache's byte total across runs, little-endian:
//   0   20  the version record, values 0 to 4
//   20   4  0xFFFFFFFF
//   24   8  the disk cache's byte total
// An older form holds the total as 32 bits in place of the marker and
// nothing after it; the reader takes both, the writer writes the first.
#include "common/text/GString.h"
#include "common/core/Status.h"

namespace zcore {

inline constexpr const char* kConfigFileName = "config.cfg";
inline constexpr uint32_t kConfigTotalMarker = 0xFFFFFFFFu;

// Sets values 0 and 1 of the process record to 255 and the process cache
// total to 0, then reads the file: the record when all 20 bytes are there,
// then the total in either form. A missing or short file leaves what was
// read completely (a cut record leaves the version unknown). Answers the
// first failure of the file (0 when everything was read).
Status load_config_file(const GString& root);

// Writes the process record, the marker and the process cache total to
// "config.cfg.tmp" and renames it over "config.cfg", so that a process
// killed while saving leaves the old file or the new one, never a cut one.
// 0x40000019 when the rename fails (the old file stays).
Status save_config_file(const GString& root);

inline constexpr const char* kConfigTempName = "config.cfg.tmp";

}  // namespace zcore
