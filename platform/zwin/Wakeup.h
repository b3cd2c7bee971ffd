#pragma once
// Waiting for the message queue: a thread that waits for a posted message
// or a timer is woken by a post and by every move of the manual clock.
#include <cstdint>

namespace zwin {

// Blocks for at most ms milliseconds of real time, or until woken.
void wait_for_wakeup(uint32_t ms);
void wake_all_waiters();

}  // namespace zwin
