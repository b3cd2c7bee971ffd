#pragma once
// A TMC location as a message names it: country code, location table
// number and location code. kAny in the country or table word stands for
// every value.
#include <cstdint>

namespace zcore {

struct TMCLocationKey {
  static constexpr uint32_t kAny = 0xFFFFFFFFu;

  uint32_t country = kAny;
  uint32_t table = kAny;
  uint32_t location = 0;
};

}  // namespace zcore
