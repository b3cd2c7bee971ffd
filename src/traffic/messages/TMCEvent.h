#pragma once
// One further event of a traffic message: its event code and its
// quantifier (-1: none).
#include <cstdint>

namespace zcore {

struct TMCEvent {
  uint16_t code = 0;
  int16_t quantifier = -1;

  uint16_t get_code() const { return code; }
  int16_t get_quantifier() const { return quantifier; }
};

}  // namespace zcore
