/*
 * Keeps a list of timers for each thread and tells which is due. SetTimer adds to or resets the
 * calling thread's list, and next_due_timer hands a due entry back to its caller; no timer
 * procedure is called here. One state_lock guards the lists and the id counter. Only
 * kill_window_timers reaches into other threads' lists.
 */
#include "zwin/ThreadTimers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "zwin/Clock.h"
#include "zwin/Objects.h"

using namespace zwin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  // An absolute time on the zwin_clock_ticks scale, not a remaining delay.
  uint64_t due;
  TIMERPROC proc;
};

std::map<std::thread::id, std::vector<Timer>>& timer_lists() {
  static std::map<std::thread::id, std::vector<Timer>> table;
  return table;
}

std::vector<Timer>& my_timers() { return timer_lists()[std::this_thread::get_id()]; }

UINT_PTR g_next_timer_id = 0;

}  // namespace

namespace zwin {

bool next_due_timer(uint64_t now, bool take, DueTimer* found) {
  Lock lock(state_lock());
  Timer* due = nullptr;
  for (Timer& timer : my_timers())
    if (timer.due <= now && (!due || timer.due < due->due)) due = &timer;
  if (!due) return false;
  *found = DueTimer{due->window, due->id, due->proc};
  // Counts from now and not from the missed due time, so late ticks do not pile up: elapse 50, due
  // at 100 and taken at 230 gives 280. Without take the timer stays due and is found again.
  if (take) due->due = now + due->elapse;
  return true;
}

uint64_t time_to_next_timer(uint64_t limit) {
  Lock lock(state_lock());
  uint64_t now = zwin_clock_ticks();
  // An overdue timer gives 0; the test also keeps the unsigned subtraction from wrapping.
  for (const Timer& timer : my_timers()) limit = std::min(limit, timer.due > now ? timer.due - now : 0);
  return limit;
}

bool timer_alive(HWND window, UINT_PTR id, TIMERPROC proc) {
  Lock lock(state_lock());
  for (const Timer& timer : my_timers())
    if (timer.window == window && timer.id == id && timer.proc == proc) return true;
  return false;
}

void kill_window_timers(HWND window) {
  Lock lock(state_lock());
  for (auto& [thread, timers] : timer_lists()) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
  }
}

}  // namespace zwin

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  Lock lock(state_lock());
  if (window && !find_window(window)) return 0;
  if (!window && !proc) return 0;
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  uint64_t due = zwin_clock_ticks() + elapse;
  auto& timers = my_timers();
  for (Timer& timer : timers) {
    if (timer.window == window && timer.id == id && (window || id != 0)) {
      timer.elapse = elapse;
      timer.due = due;
      timer.proc = proc;
      return window ? id : timer.id;
    }
  }
  if (window && id == 0) return 0;
  if (!window) {
    do {
      // Replaces an id that matched no timer, and skips 0 when the counter wraps because 0 means
      // failure.
      id = ++g_next_timer_id;
    } while (id == 0);
  }
  timers.push_back(Timer{window, id, elapse, due, proc});
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  Lock lock(state_lock());
  auto& timers = my_timers();
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
