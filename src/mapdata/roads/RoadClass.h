#pragma once
// Road class (0 most important to 9) of a road package or road layer code,
// as maneuvers, guidance and the street layer use it.
#include <cstdint>

namespace zcore {

// 20, 42, 54 and 80 give 1; 55 and 81 give 2; 56 to 62 give 3 to 9; every
// other code (53 included) gives 0.
uint32_t road_class_from_type(uint32_t code);

}  // namespace zcore
