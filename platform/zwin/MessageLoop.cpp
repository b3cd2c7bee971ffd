/*
 * Gives each thread a message queue and runs its messages. next_message tries posted messages,
 * then windows to paint, then due timers, so a later kind waits until the earlier ones are used
 * up. It gives up its hold on state_lock before the message is dispatched. The pump functions
 * alternate between dispatching all that is pending and sleeping, until a deadline or a predicate
 * ends them.
 */
#include <algorithm>
#include <map>

#include "zwin/Clock.h"
#include "zwin/Objects.h"
#include "zwin/ThreadTimers.h"
#include "zwin/Wakeup.h"

using namespace zwin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

struct Queue {
  std::deque<MSG> posted;
};

std::map<std::thread::id, Queue>& queues() {
  static std::map<std::thread::id, Queue> table;
  return table;
}

Queue& my_queue() { return queues()[std::this_thread::get_id()]; }

// Callers hold state_lock while this reads the clock, so an installed tick function must not wait
// for a thread that needs that lock.
MSG make_message(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  return MSG{hwnd, message, w, l, GetTickCount(), POINT{0, 0}};
}

// The next message of the calling thread, made from the queue, a window to
// paint or a due timer.
bool next_message(MSG* msg, bool remove) {
  Lock lock(state_lock());
  Queue& queue = my_queue();
  if (!queue.posted.empty()) {
    *msg = queue.posted.front();
    if (remove) queue.posted.pop_front();
    return true;
  }
  std::vector<HWND> paint = windows_to_paint(std::this_thread::get_id());
  if (!paint.empty()) {
    *msg = make_message(paint.front(), WM_PAINT, 0, 0);
    if (remove) take_paint(paint.front());
    return true;
  }
  DueTimer due;
  if (!next_due_timer(zwin_clock_ticks(), remove, &due)) return false;
  *msg = make_message(due.window, WM_TIMER, due.id, reinterpret_cast<LPARAM>(due.proc));
  return true;
}

void dispatch_pending() {
  MSG msg;
  while (next_message(&msg, true)) DispatchMessageA(&msg);
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
  if (!msg) return FALSE;
  return next_message(msg, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT) {
  if (!msg) return -1;
  while (!next_message(msg, true)) {
    // UINT64_MAX is passed as the limit and, when it comes back, taken to mean no timer. The cap
    // of 1000 below keeps a longer gap within a DWORD and has the queue looked at again.
    uint64_t gap = time_to_next_timer(UINT64_MAX);
    if (gap == UINT64_MAX)
      wait_for_wakeup(100);
    else
      Sleep(static_cast<DWORD>(std::min<uint64_t>(gap, 1000)));
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) { return msg ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // lParam carries the timer's callback; without one, WM_TIMER goes to the window like other
  // messages.
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // A timer killed after its message was taken does not tick.
    if (!timer_alive(msg->hwnd, msg->wParam, proc)) return 0;
    // An exception from the callback ends here and does not unwind the message loop.
    try {
      proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    } catch (...) {
    }
    return 0;
  }
  if (!msg->hwnd) return 0;
  return dispatch_to_window(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  {
    Lock lock(state_lock());
    std::thread::id thread = std::this_thread::get_id();
    // A window's message goes to its owner thread's queue, one without a window to the caller's
    // own.
    if (hwnd) {
      Window* window = find_window(hwnd);
      if (!window) return FALSE;
      thread = window->owner;
    }
    queues()[thread].posted.push_back(make_message(hwnd, message, w, l));
  }
  // Outside the block, so that a woken thread does not run into the lock taken there.
  wake_all_waiters();
  return TRUE;
}

void PostQuitMessage(int exit_code) { PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0); }

void zwin_pump(uint32_t ms) {
  uint64_t deadline = zwin_clock_ticks() + ms;
  for (;;) {
    dispatch_pending();
    uint64_t now = zwin_clock_ticks();
    // Checked after dispatching, so ms = 0 still runs what is pending, and before the subtraction,
    // which therefore cannot wrap.
    if (now >= deadline) return;
    Sleep(static_cast<DWORD>(time_to_next_timer(deadline - now)));
  }
}

bool zwin_pump_until(zwin_predicate predicate, void* context, uint32_t timeout_ms) {
  if (!predicate) return false;
  uint64_t deadline = zwin_clock_ticks() + timeout_ms;
  for (;;) {
    dispatch_pending();
    if (predicate(context)) return true;
    uint64_t now = zwin_clock_ticks();
    // Tested after the predicate, so a timeout of 0 still asks it once. The step below is at least
    // 1 ms, because a sleep of 0 would leave a manual clock standing.
    if (now >= deadline) return false;
    // Short steps, so that a predicate that other threads satisfy is seen.
    Sleep(static_cast<DWORD>(std::max<uint64_t>(1, time_to_next_timer(std::min<uint64_t>(deadline - now, 5)))));
  }
}
