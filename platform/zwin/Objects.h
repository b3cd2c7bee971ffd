#pragma once
// Inside the library: the objects behind handles and the one table that
// hands them out. A handle carries a slot number and the slot's age, so a
// handle whose object is gone, or that was never handed out, finds nothing.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zwin/Gdi.h"
#include "zwin/Window.h"

namespace zwin {

enum class Kind { Window, Dc, Bitmap, Region };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
};

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  int32_t width = 0;
  int32_t height = 0;
  bool top_down = true;
  uint16_t bits_per_pixel = 24;
  size_t stride = 0;
  std::unique_ptr<uint8_t[]> bits;
  HDC selected_in = nullptr;  // the memory DC holding it
  bool stock = false;         // the default bitmap of memory DCs: never deleted

  uint8_t* row(int32_t y) const {
    size_t r = static_cast<size_t>(top_down ? y : height - 1 - y);
    return bits.get() + r * stride;
  }
};

// Memory DCs (CreateCompatibleDC, also for the screen), host surfaces and
// window DCs.
enum class DcType { Memory, Surface, Window };

struct Dc : Object {
  Dc() : Object(Kind::Dc) {}
  DcType type = DcType::Memory;
  HBITMAP bitmap = nullptr;  // memory: the selected bitmap; surface: its own
  HWND window = nullptr;     // window DCs
  bool has_clip = false;
  RECT clip{};  // in the DC's coordinates
};

struct Region : Object {
  Region() : Object(Kind::Region) {}
  RECT rect{};
};

struct Window : Object {
  Window() : Object(Kind::Window) {}
  WNDPROC proc = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;
  RECT rect{};  // in the parent's client coordinates (the surface's for a top window)
  DWORD style = 0;
  DWORD ex_style = 0;
  std::thread::id owner;
  LONG_PTR user_data = 0;
  HDC surface = nullptr;  // top windows: the host surface they show on
  bool needs_paint = false;
  RECT update{};
};

std::recursive_mutex& state_lock();
HANDLE add_object(std::unique_ptr<Object> object);
Object* find_object(HANDLE handle);
void remove_object(HANDLE handle);
// Every live window, in creation order.
std::vector<HWND> all_windows();

template <class T>
T* find(HANDLE handle, Kind kind) {
  Object* object = find_object(handle);
  return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline Window* find_window(HANDLE h) { return find<Window>(h, Kind::Window); }
inline Dc* find_dc(HANDLE h) { return find<Dc>(h, Kind::Dc); }
inline Bitmap* find_bitmap(HANDLE h) { return find<Bitmap>(h, Kind::Bitmap); }
inline Region* find_region(HANDLE h) { return find<Region>(h, Kind::Region); }

// Window internals the message loop and the GDI use (Window.cpp).
// Where a window shows on its host surface: the surface, the window's origin
// and its visible part, both in the surface's coordinates.
bool window_view(HWND window, HDC* surface, POINT* origin, RECT* visible);
std::vector<HWND> windows_to_paint(std::thread::id thread);
void take_paint(HWND window);
LRESULT dispatch_to_window(HWND window, UINT message, WPARAM w, LPARAM l);

// The intersection of two rectangles (empty ones have right <= left or
// bottom <= top).
RECT intersect(const RECT& a, const RECT& b);
bool is_empty(const RECT& r);

}  // namespace zwin
