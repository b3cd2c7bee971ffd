/*
 * Checks window classes, creation and destruction, messages, painting, window DCs and window
 * timers. The windows share recording_proc, which notes each message in g_seen before it reacts,
 * so a test acts on a window, pumps where delivery needs it, and compares the list. Sent messages
 * reach the procedure during the call, while posted messages, timers and invalidated areas wait
 * for zwin_pump. SetUp empties g_seen, and tests empty it again after creation to leave WM_CREATE
 * out of the comparison.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/ZwinClock.h"
#include "zwin/Gdi.h"
#include "zwin/Surface.h"
#include "zwin/Window.h"
#include "platform/zwin/ZwinFixtures.h"

namespace {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM w;
  LPARAM l;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> g_seen;

// The message is recorded first, so one that throws or fails the creation still shows up in
// g_seen. WM_USER + 1 throws, WM_USER + 2 answers 42, and a WM_CREATE whose l is 99 refuses the
// window; the rest goes to DefWindowProcA, which also validates a window on WM_PAINT.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  g_seen.push_back({hwnd, message, w, l});
  if (message == WM_USER + 1) throw std::runtime_error("escapes");
  if (message == WM_USER + 2) return 42;
  if (message == WM_CREATE && l == 99) return -1;
  return DefWindowProcA(hwnd, message, w, l);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    WNDCLASSA wc{0, recording_proc, nullptr, "ZwinTestWindow"};
    RegisterClassA(&wc);  // once per process; later registrations fail
  }
  // Keeps the order of arrival but drops other windows' messages, so a test with a parent and a
  // child can check each alone.
  std::vector<UINT> messages_for(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Seen& s : g_seen)
      if (s.hwnd == hwnd) out.push_back(s.message);
    return out;
  }
  zgeo_test::ZwinOnClock m_clock{100};
};

TEST_F(WindowTest, ClassesAreRegisteredOnceByNameIgnoringCase) {
  // The name differs from the one registered in SetUp in case only, and that is enough to be
  // refused as a duplicate.
  WNDCLASSA again{0, recording_proc, nullptr, "zwintestwindow"};
  EXPECT_EQ(RegisterClassA(&again), 0);
  WNDCLASSA no_proc{0, nullptr, nullptr, "NoProc"};
  EXPECT_EQ(RegisterClassA(&no_proc), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  EXPECT_EQ(CreateWindowExA(0, "Unknown", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSA temp{0, recording_proc, nullptr, "Temporary"};
  EXPECT_NE(RegisterClassA(&temp), 0);
  EXPECT_TRUE(UnregisterClassA("TEMPORARY", nullptr));
  EXPECT_FALSE(UnregisterClassA("TEMPORARY", nullptr));
}

TEST_F(WindowTest, InvalidateRectBringsOneWmPaintAtTheNextPump) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  // Without WS_VISIBLE the creation asks for no paint, so WM_CREATE stands alone here.
  EXPECT_EQ(messages_for(top), std::vector<UINT>{WM_CREATE});
  EXPECT_TRUE(InvalidateRect(top, nullptr, TRUE));
  RECT part{5, 5, 10, 10};
  // A second invalidation before the pump joins the first: both together give a single WM_PAINT.
  EXPECT_TRUE(InvalidateRect(top, &part, FALSE));
  EXPECT_EQ(messages_for(top).size(), 1u);  // nothing before the pump
  zwin_pump(0);
  EXPECT_EQ(messages_for(top), (std::vector<UINT>{WM_CREATE, WM_PAINT}));
  // The first WM_PAINT left the window valid, so another pump has nothing to paint.
  zwin_pump(0);
  EXPECT_EQ(messages_for(top).size(), 2u);
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(InvalidateRect(top, nullptr, TRUE));
}

TEST_F(WindowTest, VisibleWindowsAskForAPaintAndChildrenDieFirst) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", WS_VISIBLE, 0, 0, 50, 40, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "ZwinTestWindow", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 5,
                               5, 20, 20, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child);
  EXPECT_EQ(GetParent(child), top);
  zwin_pump(0);
  EXPECT_EQ(messages_for(child), (std::vector<UINT>{WM_CREATE, WM_PAINT}));
  g_seen.clear();
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_EQ(g_seen, (std::vector<Seen>{{child, WM_DESTROY, 0, 0}, {top, WM_DESTROY, 0, 0}}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(child));
  // A child needs a live parent; WM_CREATE answering -1 fails the creation.
  EXPECT_EQ(CreateWindowExA(0, "ZwinTestWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // top was destroyed above, so its old handle no longer counts as a parent.
  EXPECT_EQ(CreateWindowExA(0, "ZwinTestWindow", "", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr), nullptr);
  // The last creation argument reaches the procedure as the l of WM_CREATE, where 99 selects the
  // answer -1.
  EXPECT_EQ(CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            reinterpret_cast<void*>(99)),
            nullptr);
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndSentOnesAtOnce) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_seen.clear();
  // With a WHEEL_DELTA of 120, -240 is two steps backwards; the sign has to survive the packing
  // into the upper half of the WPARAM.
  WPARAM wheel = MAKE_WHEEL_WPARAM(-240);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel), -2 * WHEEL_DELTA);
  // 65000 is above 32767, so this also shows that the halves come back as unsigned 16-bit values.
  LPARAM position = MAKELPARAM(300, 65000);
  EXPECT_EQ(LOWORD(position), 300);
  EXPECT_EQ(HIWORD(position), 65000);
  EXPECT_TRUE(PostMessageA(top, WM_MOUSEWHEEL, wheel, position));
  EXPECT_TRUE(PostMessageA(top, WM_LBUTTONDOWN, 0, 7));
  // The sent message overtakes the two posted before it: g_seen holds one entry although both
  // posts are still queued.
  EXPECT_EQ(SendMessageA(top, WM_USER + 2, 0, 0), 42);
  EXPECT_EQ(g_seen.size(), 1u);
  MSG msg;
  // PM_NOREMOVE leaves the wheel message in the queue, and the pump below can still deliver it as
  // the first posted one.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_MOUSEWHEEL);
  zwin_pump(0);
  EXPECT_EQ(g_seen, (std::vector<Seen>{{top, WM_USER + 2, 0, 0},
                                       {top, WM_MOUSEWHEEL, wheel, position},
                                       {top, WM_LBUTTONDOWN, 0, 7}}));
  // An exception from a window procedure stays inside the dispatch.
  EXPECT_EQ(SendMessageA(top, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(PostMessageA(top, WM_USER + 1, 0, 0));
  EXPECT_NO_THROW(zwin_pump(0));
  PostQuitMessage(3);
  // GetMessageA answers 0 for WM_QUIT, which is how a message loop ends, and the exit code 3
  // arrives in wParam.
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(top);
  // Once the window is gone a post is refused, and a send answers 0 instead of the procedure's 42.
  EXPECT_FALSE(PostMessageA(top, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(top, WM_USER + 2, 0, 0), 0);
}

TEST_F(WindowTest, WindowDcShowsTheSurfaceAtTheWindowClippedToIt) {
  HDC surface = zwin_surface_create(100, 80);
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 10, 10, 60, 50, nullptr, nullptr, nullptr, nullptr);
  // The position is relative to the parent at (10, 10), giving (50, 40) on the surface. With 50 by
  // 50 pixels the child would reach (100, 90), so the parent's edge at (70, 60) leaves only its
  // first 20 by 20 pixels to show.
  HWND child = CreateWindowExA(0, "ZwinTestWindow", "", WS_CHILD, 40, 30, 50, 50, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(zwin_window_attach_surface(top, surface));
  EXPECT_FALSE(zwin_window_attach_surface(child, surface));  // children show through their top window
  RECT client;
  ASSERT_TRUE(GetClientRect(child, &client));
  // The client rectangle reports the child's full size, not the part left after clipping to the
  // parent.
  EXPECT_EQ(client.right, 50);
  EXPECT_EQ(client.bottom, 50);
  zwin_test::PatternDib dib(30, 30);
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 30, 30, dib.dc, 0, 0, SRCCOPY));
  // The child's origin is (50, 40) on the surface; its parent ends at (70, 60).
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      // Of the 30 by 30 pattern, the 20 by 20 pixels inside the parent must arrive; every other
      // surface pixel must still be 0, which catches a blit that is misplaced or spills over.
      bool inside = x >= 50 && x < 70 && y >= 40 && y < 60;
      ASSERT_EQ(zwin_surface_pixel(surface, x, y), inside ? zwin_test::pattern(x - 50, y - 40) : 0u) << x << "," << y;
    }
  // A refused release leaves the DC with its owner, so the release through child still succeeds,
  // and only the one after it finds nothing to give back.
  EXPECT_EQ(ReleaseDC(top, dc), 0);  // not this window's DC
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(ReleaseDC(child, dc), 0);
  // Painting through BeginPaint and EndPaint.
  InvalidateRect(child, nullptr, TRUE);
  PAINTSTRUCT paint{};
  HDC painting = BeginPaint(child, &paint);
  ASSERT_NE(painting, nullptr);
  // Invalidating with a null rectangle marks the whole client area, so the paint rectangle is 50
  // wide even though the parent hides part of it.
  EXPECT_EQ(paint.rcPaint.right, 50);
  EXPECT_TRUE(EndPaint(child, &paint));
  g_seen.clear();
  zwin_pump(0);
  EXPECT_TRUE(g_seen.empty());  // the paint above validated the window
  // A window DC whose window is gone blits nothing.
  HDC stale = GetDC(child);
  // Destroying the parent takes the child along, and stale then belongs to a window that no longer
  // exists.
  DestroyWindow(top);
  EXPECT_FALSE(BitBlt(stale, 0, 0, 30, 30, dib.dc, 0, 0, SRCCOPY));
  zwin_surface_destroy(surface);
}

TEST_F(WindowTest, BadHandlesFailCleanly) {
  HWND gone = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  HDC memory = CreateCompatibleDC(nullptr);
  HWND never = reinterpret_cast<HWND>(uintptr_t{0xABCDE});
  RECT rect;
  PAINTSTRUCT paint;
  // Four kinds of bad handle: null, a window already destroyed, a value that no call here
  // returned, and a live handle of another kind. The last one shows that a handle's existence is
  // not enough; it has to be a window.
  for (HWND hwnd : {HWND{nullptr}, gone, never, memory}) {
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(GetClientRect(hwnd, &rect));
    EXPECT_FALSE(MoveWindow(hwnd, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
    EXPECT_FALSE(UpdateWindow(hwnd));
    EXPECT_EQ(BeginPaint(hwnd, &paint), nullptr);
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_EQ(ReleaseDC(hwnd, memory), 0);
    EXPECT_EQ(GetParent(hwnd), nullptr);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
    EXPECT_FALSE(zwin_window_attach_surface(hwnd, memory));
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
    // Null is left out because in Win32 a post without a window goes to the calling thread's queue
    // and is no error.
    if (hwnd) {
      EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    }
    // Without a procedure a timer can only report to a window, so this fails for the null handle
    // too.
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
    EXPECT_EQ(CreateWindowExA(0, "ZwinTestWindow", "", WS_CHILD, 0, 0, 1, 1, hwnd, nullptr, nullptr, nullptr),
              nullptr);
  }
  DeleteDC(memory);
}

TEST_F(WindowTest, UserDataAndMovesReachTheWindow) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // SetWindowLongPtrA answers the value it replaces, which is 0 for a new window.
  EXPECT_EQ(SetWindowLongPtrA(top, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 1234);
  g_seen.clear();
  EXPECT_TRUE(MoveWindow(top, 3, 4, -20, 30, FALSE));  // a negative size counts as 0
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, WM_SIZE);
  // WM_SIZE carries the width in the low half of l and the height in the high half, so the width
  // of -20 must show as 0 and not as a wrapped 16-bit number.
  EXPECT_EQ(LOWORD(g_seen[0].l), 0);
  EXPECT_EQ(HIWORD(g_seen[0].l), 30);
  DestroyWindow(top);
}

}  // namespace

namespace {

TEST_F(WindowTest, WindowTimersReachTheProcedureAndDieWithTheWindow) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetTimer(top, 5, 3, nullptr), 5u);
  EXPECT_EQ(SetTimer(top, 0, 10, nullptr), 0u);  // a window timer needs an identifier
  g_seen.clear();
  // The requested 3 ms are raised to the 10 ms minimum, so one tick is due after this step, not
  // three.
  m_clock.clock().advance_ms(10);
  zwin_pump(0);
  ASSERT_EQ(g_seen.size(), 1u);
  // A timer set without a procedure arrives as WM_TIMER at the window procedure, with its
  // identifier in w and 0 in l.
  EXPECT_EQ(g_seen[0], (Seen{top, WM_TIMER, 5, 0}));
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(KillTimer(top, 5));  // gone with the window
}

TEST_F(WindowTest, UpdateWindowPaintsAtOnceOnlyWhenInvalid) {
  HWND top = CreateWindowExA(0, "ZwinTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_seen.clear();
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_TRUE(g_seen.empty());
  InvalidateRect(top, nullptr, TRUE);
  // UpdateWindow calls the procedure before it returns, without waiting for a pump; with nothing
  // invalid, as above, it succeeds and sends no message.
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_EQ(messages_for(top), std::vector<UINT>{WM_PAINT});
  zwin_pump(0);  // DefWindowProc's BeginPaint validated it
  EXPECT_EQ(messages_for(top).size(), 1u);
  DestroyWindow(top);
}

}  // namespace
