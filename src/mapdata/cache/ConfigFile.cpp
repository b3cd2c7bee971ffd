/*
 * Carries the process's data version record and the disk cache's byte total from one run to the
 * next through a small file in the cache root. Both functions work on process-wide values, so
 * loading belongs before anything that relies on them.
 */
#include "mapdata/cache/ConfigFile.h"

#include <cstdio>
#include <string>

#include "common/files/GFile.h"
#include "common/files/OsPath.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/cache/RootFilePath.h"

namespace zcore {

Status load_config_file(const GString& root) {
  GMapDataVersion& version = process_data_version();
  version.values[0] = GMapDataVersion::kUnknown;
  version.values[1] = GMapDataVersion::kUnknown;
  set_process_cache_total(0);

  GFile file;
  Status s = file.open(root_file_path(root, kConfigFileName).c_str(), GFile::kOpenReadOnly);
  if (s != kOk) return s;
  // Read into a local array first, so that a file cut inside the record cannot leave a mix of old
  // and new values.
  uint32_t values[GMapDataVersion::kValueCount];
  for (uint32_t& v : values) {
    s = file.read_u32(&v);
    if (s != kOk) return s;
  }
  for (uint32_t i = 0; i < GMapDataVersion::kValueCount; ++i) version.values[i] = values[i];

  uint32_t word = 0;
  s = file.read_u32(&word);
  if (s != kOk) return s;
  if (word != kConfigTotalMarker) {
    set_process_cache_total(word);
    return kOk;
  }
  uint32_t low = 0, high = 0;
  s = file.read_u32(&low);
  if (s == kOk) s = file.read_u32(&high);
  if (s != kOk) return s;
  // A total of 0x140000000 bytes is stored as low 0x40000000 and high 1.
  set_process_cache_total(uint64_t{high} << 32 | low);
  return kOk;
}

Status save_config_file(const GString& root) {
  const GString temp = root_file_path(root, kConfigTempName);
  Status s = kOk;
  {
    // The inner scope ends the file object's life before the rename below.
    GFile file;
    s = file.open(temp.c_str(), GFile::kOpenTruncate);
    if (s != kOk) return s;
    for (uint32_t v : process_data_version().values) {
      if (s == kOk) s = file.write_le(v, 4);
    }
    const uint64_t total = process_cache_total();
    if (s == kOk) s = file.write_le(kConfigTotalMarker, 4);
    if (s == kOk) s = file.write_le(static_cast<uint32_t>(total), 4);
    if (s == kOk) s = file.write_le(static_cast<uint32_t>(total >> 32), 4);
  }
  std::string from, to;
  if (s == kOk && (!to_os_path(temp.c_str(), from) ||
                   !to_os_path(root_file_path(root, kConfigFileName).c_str(), to) ||
                   std::rename(from.c_str(), to.c_str()) != 0))
    s = kWriteFailed;
  // A failed write or rename takes the temporary file away again.
  if (s != kOk) GFile::remove(temp.c_str());
  return s;
}

}  // namespace zcore
