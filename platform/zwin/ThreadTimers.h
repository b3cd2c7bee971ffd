#pragma once
// Inside the library: the timers of each thread. The message loop asks for
// the next due one; destroying a window drops its timers. SetTimer and
// KillTimer (Window.h) are defined here.
#include <cstdint>

#include "zwin/Window.h"

namespace zwin {

struct DueTimer {
  HWND window;
  UINT_PTR id;
  TIMERPROC proc;
};

// The calling thread's timer due soonest at now, rescheduled one elapse
// later when take is set; false when none is due.
bool next_due_timer(uint64_t now, bool take, DueTimer* due);
// Milliseconds until the calling thread's next timer is due (limit when
// none is sooner).
uint64_t time_to_next_timer(uint64_t limit);
// Whether the calling thread still has that timer.
bool timer_alive(HWND window, UINT_PTR id, TIMERPROC proc);
// Drops every timer of the window, on any thread.
void kill_window_timers(HWND window);

}  // namespace zwin
