#pragma once
// A time of day.
#include <cstdint>

namespace zcore {

struct GTime {
  uint32_t second = 0;
  uint32_t minute = 0;
  uint32_t hour = 0;

  // Minutes since midnight.
  uint32_t minutes() const { return hour * 60 + minute; }

  bool operator==(const GTime&) const = default;
};

}  // namespace zcore
