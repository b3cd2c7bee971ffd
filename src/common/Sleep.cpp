/*
 * Blocks the calling thread for at least ms milliseconds; scheduling may add more.
 */
#include "common/Sleep.h"

#include <chrono>
#include <thread>

namespace zcore {

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zcore
