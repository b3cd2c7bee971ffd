#pragma once
// The version of the map server's data: five 32-bit values, the first four
// from reply tags 40 to 43, the fifth without reply tag. Value 0 is 255
// while no version is known. Every map request echoes values 0, 1 and 2.
//
// The process holds one record and one cache total (the disk cache's byte
// total as last saved or handed over); both live on the host's thread and
// return to their initial state on reset_process_state.
#include <cstdint>

namespace zcore {

struct GMapDataVersion {
  static constexpr uint32_t kUnknown = 255;
  static constexpr uint32_t kValueCount = 5;

  uint32_t values[kValueCount] = {kUnknown, kUnknown, kUnknown, kUnknown, 0};

  bool is_known() const { return values[0] != kUnknown; }
  bool operator==(const GMapDataVersion&) const = default;
};

// The process-wide record, initially 255, 255, 255, 255, 0.
GMapDataVersion& process_data_version();

// The process-wide cache total, initially 0.
uint64_t process_cache_total();
void set_process_cache_total(uint64_t bytes);

}  // namespace zcore
