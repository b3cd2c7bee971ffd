/*
 * Forwards each sleep to the clock installed at that moment.
 */
#include "common/time/Sleep.h"

#include "common/time/Clock.h"

namespace zcore {

void sleep_ms(uint32_t ms) { Clock::current().sleep_ms(ms); }

}  // namespace zcore
