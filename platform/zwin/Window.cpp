/*
 * Keeps the window classes, the window tree and the area each window has to repaint, and calls
 * window procedures directly. Messages pass through call_procedure, which finds the procedure
 * under state_lock but calls it outside that scope. A procedure may change or destroy windows, so
 * handles are looked up again after such a call and no Window pointer is carried across it.
 * InvalidateRect gathers an area, BeginPaint hands it out and clears it, and window_view places a
 * window on its host surface.
 */
#include <algorithm>
#include <map>

#include "zwin/Objects.h"
#include "zwin/ThreadTimers.h"
#include "zwin/Wakeup.h"

using namespace zwin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string lower(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::map<std::string, WNDPROC>& classes() {
  static std::map<std::string, WNDPROC> table;
  return table;
}

// The client area is the whole window moved to 0, 0, with no border taken off: a rect of 10, 20,
// 110, 70 gives 0, 0, 100, 50.
RECT client_rect(const Window& w) { return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}; }

// Copies the procedure's address under the lock and calls it after that lock is released, so a
// handler may call back into the library without holding up other threads. The answer is 0 both
// for a dead handle and for a handler that throws.
LRESULT call_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  WNDPROC proc;
  {
    Lock lock(state_lock());
    Window* window = find_window(hwnd);
    if (!window) return 0;
    proc = window->proc;
  }
  try {
    return proc(hwnd, message, w, l);
  } catch (...) {
    return 0;
  }
}

// Works from the leaves up, so a window gets WM_DESTROY when the children copied here are already
// gone. The list must be a copy because each child erases itself from its parent's list.
void destroy_tree(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock lock(state_lock());
    Window* window = find_window(hwnd);
    if (!window) return;
    children = window->children;
  }
  for (HWND child : children) destroy_tree(child);
  call_procedure(hwnd, WM_DESTROY, 0, 0);
  // Comes after WM_DESTROY so that a timer set by that handler is dropped as well.
  zwin::kill_window_timers(hwnd);
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  if (!window) return;
  if (Window* parent = find_window(window->parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  }
  remove_object(hwnd);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* window_class) {
  if (!window_class || !window_class->lpfnWndProc || !window_class->lpszClassName || !*window_class->lpszClassName)
    return 0;
  Lock lock(state_lock());
  // emplace leaves an existing entry alone, so registering "Edit" and then "EDIT" fails the second
  // time and keeps the first procedure.
  auto [it, added] = classes().emplace(lower(window_class->lpszClassName), window_class->lpfnWndProc);
  if (!added) return 0;
  // The answer lies between 0xC000 and 0xFFFF, so it cannot be mistaken for the failure value 0;
  // the first class gives 0xC001.
  return static_cast<ATOM>(classes().size() & 0x3FFF) | 0xC000;
}

BOOL UnregisterClassA(const char* name, HINSTANCE) {
  if (!name) return FALSE;
  Lock lock(state_lock());
  // Existing windows hold their own copy of the procedure and go on working without the class.
  return classes().erase(lower(name)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char*, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE, void* param) {
  if (!class_name) return nullptr;
  HWND hwnd;
  {
    Lock lock(state_lock());
    auto it = classes().find(lower(class_name));
    if (it == classes().end()) return nullptr;
    Window* parent_window = parent ? find_window(parent) : nullptr;
    if ((parent && !parent_window) || ((style & WS_CHILD) && !parent_window)) return nullptr;
    auto window = std::make_unique<Window>();
    window->proc = it->second;
    window->parent = parent;
    window->style = style;
    window->ex_style = ex_style;
    // windows_to_paint selects windows by this thread, so painting falls to the creator.
    window->owner = std::this_thread::get_id();
    width = std::max(width, 0);
    height = std::max(height, 0);
    window->rect = RECT{x, y, static_cast<LONG>(int64_t{x} + width), static_cast<LONG>(int64_t{y} + height)};
    hwnd = add_object(std::move(window));
    if (!hwnd) return nullptr;
    // The window joins the tree before WM_CREATE, so its handler can already use the handle, ask
    // for the parent or create children.
    if (parent_window) parent_window->children.push_back(hwnd);
  }
  if (call_procedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    // A refused window still gets WM_DESTROY, and children made during WM_CREATE go with it.
    destroy_tree(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) InvalidateRect(hwnd, nullptr, TRUE);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  destroy_tree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find_window(hwnd) ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  return window ? window->parent : nullptr;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  if (!window || !rect) return FALSE;
  *rect = client_rect(*window);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  {
    Lock lock(state_lock());
    Window* window = find_window(hwnd);
    if (!window) return FALSE;
    width = std::max(width, 0);
    height = std::max(height, 0);
    window->rect = RECT{x, y, static_cast<LONG>(int64_t{x} + width), static_cast<LONG>(int64_t{y} + height)};
  }
  // Sent before the repaint request, so a handler can lay itself out first. The width is in the
  // low word: 300 by 200 is 0x00C8012C. The message carries only the low 16 bits of each side.
  call_procedure(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  if (repaint) InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  // 0 is also a valid old value, so the caller cannot tell failure from it.
  if (!window || index != GWLP_USERDATA) return 0;
  LONG_PTR old = window->user_data;
  window->user_data = value;
  return old;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  if (!window) return 0;
  if (index == GWL_STYLE) return static_cast<LONG_PTR>(window->style);
  return index == GWLP_USERDATA ? window->user_data : 0;
}

BOOL zwin_window_attach_surface(HWND hwnd, HDC surface) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  Dc* dc = find_dc(surface);
  // Only a window without a parent holds a surface; the others find it by walking up in
  // window_view.
  if (!window || window->parent || !dc || dc->type != DcType::Surface) return FALSE;
  window->surface = surface;
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  if (!window) return FALSE;
  RECT area = rect ? intersect(*rect, client_rect(*window)) : client_rect(*window);
  // A rectangle wholly outside the client area counts as success but requests no paint.
  if (is_empty(area)) return TRUE;
  if (!window->needs_paint) {
    window->update = area;
  } else {
    // Keeps one bounding box and not a list: 0, 0, 10, 10 joined with 50, 50, 60, 60 becomes 0, 0,
    // 60, 60.
    window->update = RECT{std::min(window->update.left, area.left), std::min(window->update.top, area.top),
                          std::max(window->update.right, area.right), std::max(window->update.bottom, area.bottom)};
  }
  window->needs_paint = true;
  // The owner may be asleep in wait_for_wakeup; there is one signal for all threads, so every
  // waiter wakes.
  zwin::wake_all_waiters();
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  {
    Lock lock(state_lock());
    Window* window = find_window(hwnd);
    if (!window) return FALSE;
    if (!window->needs_paint) return TRUE;
  }
  call_procedure(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  RECT update;
  {
    Lock lock(state_lock());
    Window* window = find_window(hwnd);
    if (!window) return nullptr;
    // take_paint clears the flag but leaves the area, so a non-empty area counts here even when
    // the flag is off.
    update = window->needs_paint || !is_empty(window->update) ? window->update : RECT{};
    // Cleared before the caller draws, so that an invalidation made while painting asks for
    // another WM_PAINT.
    window->needs_paint = false;
    window->update = RECT{};
  }
  HDC dc = GetDC(hwnd);
  if (!dc) return nullptr;
  paint->hdc = dc;
  paint->fErase = FALSE;
  paint->rcPaint = update;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  return ReleaseDC(hwnd, paint->hdc) ? TRUE : FALSE;
}

// Makes a new DC on each call, holding the window's handle and no pixels of its own. ReleaseDC
// removes it only when given the same window.
HDC GetDC(HWND hwnd) {
  Lock lock(state_lock());
  if (!find_window(hwnd)) return nullptr;
  auto dc = std::make_unique<Dc>();
  dc->type = DcType::Window;
  dc->window = hwnd;
  return add_object(std::move(dc));
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  Lock lock(state_lock());
  Dc* dc = find_dc(hdc);
  if (!dc || dc->type != DcType::Window || dc->window != hwnd) return 0;
  remove_object(hdc);
  return 1;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM w, LPARAM l) { return call_procedure(hwnd, message, w, l); }

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // The pair draws nothing, but BeginPaint clears the request, which would otherwise stay
    // pending.
    if (BeginPaint(hwnd, &paint)) EndPaint(hwnd, &paint);
  } else if (message == WM_CLOSE) {
    DestroyWindow(hwnd);
  }
  return 0;
}

namespace zwin {

// Gives the origin and the visible part in surface coordinates. A child at 10, 10 sized 100 by
// 100, in a top window at 5, 5 sized 50 by 50, has its origin at 15, 15 and shows 15, 15, 55, 55.
// The visible part may be empty with the answer still true; on false the outputs must not be used.
bool window_view(HWND hwnd, HDC* surface, POINT* origin, RECT* visible) {
  Lock lock(state_lock());
  Window* window = find_window(hwnd);
  if (!window) return false;
  // Walks up to the top window, moving the origin into each parent's
  // coordinates and clipping to every client area on the way.
  int64_t ox = 0, oy = 0;
  RECT view = client_rect(*window);
  for (Window* w = window;;) {
    ox += w->rect.left;
    oy += w->rect.top;
    view = RECT{static_cast<LONG>(view.left + w->rect.left), static_cast<LONG>(view.top + w->rect.top),
                static_cast<LONG>(view.right + w->rect.left), static_cast<LONG>(view.bottom + w->rect.top)};
    if (!w->parent) {
      // Fails both when no surface was attached and when the attached one has since been
      // destroyed.
      if (!find_dc(w->surface)) return false;
      *surface = w->surface;
      break;
    }
    Window* parent = find_window(w->parent);
    if (!parent) return false;
    view = intersect(view, client_rect(*parent));
    w = parent;
  }
  // The origin is summed in 64 bits because deep nesting can leave the 32-bit range of POINT.
  if (ox < INT32_MIN || ox > INT32_MAX || oy < INT32_MIN || oy > INT32_MAX) return false;
  *origin = POINT{static_cast<LONG>(ox), static_cast<LONG>(oy)};
  *visible = view;
  return true;
}

std::vector<HWND> windows_to_paint(std::thread::id thread) {
  Lock lock(state_lock());
  std::vector<HWND> result;
  for (HWND hwnd : all_windows()) {
    Window* window = find_window(hwnd);
    if (window && window->owner == thread && window->needs_paint) result.push_back(hwnd);
  }
  return result;
}

// Leaves window->update in place, since BeginPaint still has to report that area.
void take_paint(HWND hwnd) {
  Lock lock(state_lock());
  if (Window* window = find_window(hwnd)) window->needs_paint = false;
}

LRESULT dispatch_to_window(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  return call_procedure(hwnd, message, w, l);
}

}  // namespace zwin
