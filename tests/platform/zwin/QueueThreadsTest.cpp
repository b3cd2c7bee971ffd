#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "zwin/Clock.h"
#include "zwin/Window.h"

namespace {

std::atomic<int> g_worker_ticks{0};
void worker_tick(HWND, UINT, UINT_PTR, DWORD) { ++g_worker_ticks; }

LRESULT quiet_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, message, w, l); }

// A post from another thread reaches the window's own thread and wakes its
// waiting loop; each thread's timers tick only in that thread's loop.
TEST(ZwinQueueMT, PostsCrossThreadsAndTimersStayWithTheirThread) {
  WNDCLASSA wc{0, quiet_proc, nullptr, "ZwinQueueWindow"};
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "ZwinQueueWindow", "", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  g_worker_ticks = 0;
  std::atomic<bool> worker_done{false};
  std::thread worker([&] {
    UINT_PTR id = SetTimer(nullptr, 0, 10, worker_tick);
    EXPECT_TRUE(zwin_pump_until([](void*) { return g_worker_ticks >= 2; }, nullptr, 10000));
    KillTimer(nullptr, id);
    PostMessageA(window, WM_USER + 7, 1, 2);
    worker_done = true;
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));  // waits for the worker's post
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  worker.join();
  EXPECT_TRUE(worker_done);
  EXPECT_GE(g_worker_ticks.load(), 2);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // the worker's timer never came here
  DestroyWindow(window);
}

}  // namespace
