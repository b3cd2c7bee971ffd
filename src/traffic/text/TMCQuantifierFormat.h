#pragma once
// The number of a quantifier of types 6 to 12 as text, from the
// quantifier's low byte v:
//   6 temperature     v < 100: v - 50 (v = 0: 50)                      "%d"
//   7 time            v < 144: v x 10 minutes as hours and minutes     "%02d:%02d"
//   8 weight          v < 200: v x 0.1 up to 100, v x 0.5 - 40 above   "%.1f"  (v = 0: 60.0)
//   9 dimension       v < 240: the same rule                           "%.1f"  (v = 0: 80.0)
//  10 precipitation   v                                                "%d"
//  11 FM frequency    87.5 + v x 0.1                                   "%.1f"
//  12 AM frequency    (v + 17) x 9 up to 15, (v + 59) x 9 above        "%d"    (v = 0: 1628)
// Types 0 to 5 are worded by the server's quantifier texts alone.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore {

// 0 with the text in out; -1 (out unchanged) for another type or a value
// outside its range.
int32_t format_tmc_quantifier(uint32_t type, int32_t value, GString& out);

}  // namespace zcore
