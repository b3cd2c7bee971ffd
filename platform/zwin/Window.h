#pragma once
// Messages, windows, painting and thread timers. Each thread has its own
// queue; a window belongs to the thread that created it. A thread's loop
// takes posted messages first, then a WM_PAINT for an invalidated window,
// then a WM_TIMER for a timer that is due: timer and paint messages are made
// when the loop asks, so at most one is pending per timer or window and
// nothing runs outside the loop. No C++ exception leaves a window procedure
// or a timer procedure: dispatch catches it and answers 0.
#include "zwin/Types.h"

// Message numbers are this library's own, except WM_PAINT.
enum : UINT {
  WM_NULL = 0,
  WM_CREATE = 0x0101,
  WM_DESTROY = 0x0102,
  WM_SIZE = 0x0103,
  WM_CLOSE = 0x0104,
  WM_QUIT = 0x0105,
  WM_PAINT = 15,
  WM_TIMER = 0x0110,
  WM_KEYDOWN = 0x0120,
  WM_KEYUP = 0x0121,
  WM_MOUSEMOVE = 0x0130,
  WM_LBUTTONDOWN = 0x0131,
  WM_LBUTTONUP = 0x0132,
  WM_LBUTTONDBLCLK = 0x0133,
  WM_RBUTTONDOWN = 0x0134,
  WM_RBUTTONUP = 0x0135,
  WM_MOUSEWHEEL = 0x0136,
  WM_USER = 0x0400,
};

// Window styles.
enum : DWORD {
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_CLIPCHILDREN = 0x02000000,
};

// One notch of a mouse wheel; the delta is the signed high word of wParam.
constexpr int WHEEL_DELTA = 120;
inline short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<short>(HIWORD(w)); }
inline WPARAM MAKE_WHEEL_WPARAM(short delta, WORD keys = 0) {
  return static_cast<WPARAM>(keys) | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16);
}

constexpr int GWLP_USERDATA = -21;
// Read only: the style the window was created with.
constexpr int GWL_STYLE = -16;
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
// The least elapse of a timer, in milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 10;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  HINSTANCE hInstance;
  const char* lpszClassName;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

// Classes, by name ignoring ASCII case.
ZWIN_API ATOM RegisterClassA(const WNDCLASSA* window_class);
ZWIN_API BOOL UnregisterClassA(const char* name, HINSTANCE instance);

// A child (WS_CHILD) needs a live parent; its position is in the parent's
// client coordinates. A top window is placed on a host surface with
// zwin_window_attach_surface. WM_CREATE is sent with lParam = param; an
// answer of -1 destroys the window and the call answers NULL.
ZWIN_API HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* window_name, DWORD style,
                              int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                              void* param);
// Destroys the children first; each gets WM_DESTROY and loses its timers.
ZWIN_API BOOL DestroyWindow(HWND window);
ZWIN_API BOOL IsWindow(HWND window);
ZWIN_API HWND GetParent(HWND window);
ZWIN_API BOOL GetClientRect(HWND window, RECT* rect);
ZWIN_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
ZWIN_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
ZWIN_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
// Shows a top window on a host surface (zwin_surface_create) at its position.
ZWIN_API BOOL zwin_window_attach_surface(HWND window, HDC surface);

// Marks the rectangle (null: the whole client area) for a WM_PAINT at the
// next turn of the window's loop.
ZWIN_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Sends the WM_PAINT at once when the window is invalidated.
ZWIN_API BOOL UpdateWindow(HWND window);
ZWIN_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
ZWIN_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A window's DC shows the host surface at the window's origin, clipped to
// the window and its ancestors; release it with ReleaseDC.
ZWIN_API HDC GetDC(HWND window);
ZWIN_API int ReleaseDC(HWND window, HDC dc);

ZWIN_API BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Waits for the next message; FALSE for WM_QUIT, -1 for a bad argument.
ZWIN_API BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
ZWIN_API BOOL TranslateMessage(const MSG* msg);
ZWIN_API LRESULT DispatchMessageA(const MSG* msg);
// Posts to the window's thread (a null window: the calling thread).
ZWIN_API BOOL PostMessageA(HWND window, UINT message, WPARAM w, LPARAM l);
ZWIN_API void PostQuitMessage(int exit_code);
// Calls the window's procedure at once.
ZWIN_API LRESULT SendMessageA(HWND window, UINT message, WPARAM w, LPARAM l);
ZWIN_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM w, LPARAM l);

// Thread timers: with no window the identifier argument is ignored unless it
// names a timer of this thread (which is then reset) and the answer is a new
// non-zero identifier; with a window the identifier is the caller's. An
// elapse below USER_TIMER_MINIMUM becomes that minimum. The first tick is
// due one elapse after the call, the next one elapse after a tick is taken.
ZWIN_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
ZWIN_API BOOL KillTimer(HWND window, UINT_PTR id);

// The host's loop: dispatches every message of the calling thread for ms
// milliseconds of the clock (sleeping between timer ticks; the manual clock
// moves instead). 0 dispatches what is pending and returns.
ZWIN_API void zwin_pump(uint32_t ms);
// Dispatches until the predicate holds (true) or timeout ms pass (false).
using zwin_predicate = bool (*)(void* context);
ZWIN_API bool zwin_pump_until(zwin_predicate predicate, void* context, uint32_t timeout_ms);
