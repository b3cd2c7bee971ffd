/*
 * Keeps the version record and the cache total in one function-local static, so that a process
 * reset restores both with a single assignment.
 */
#include "mapdata/online/GMapDataVersion.h"

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

struct ProcessRecord {
  GMapDataVersion version;
  uint64_t cache_total = 0;
};

ProcessRecord& process_record() {
  // Built on first use, so a caller running during another file's static initialisation still
  // finds it constructed.
  static ProcessRecord record;
  return record;
}

[[maybe_unused]] const bool registered = [] {
  register_process_reset("map-data version and cache total", [] { process_record() = ProcessRecord{}; });
  return true;
}();

}  // namespace

GMapDataVersion& process_data_version() { return process_record().version; }

uint64_t process_cache_total() { return process_record().cache_total; }

void set_process_cache_total(uint64_t bytes) { process_record().cache_total = bytes; }

}  // namespace zcore
