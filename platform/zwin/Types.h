#pragma once
// Basic types of the window layer. LONG, DWORD, UINT and BOOL are 32 bits
// whatever the platform's long; WPARAM, LPARAM, LRESULT and UINT_PTR hold a
// pointer. Every handle is one opaque pointer type: the library checks the
// kind and the age of each handle it is given, so a stale, foreign or
// wrong-kind handle fails instead of being used.
#include <cstddef>
#include <cstdint>

#if defined(ZWIN_BUILDING)
#define ZWIN_API __attribute__((visibility("default")))
#else
#define ZWIN_API
#endif

using LONG = int32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ATOM = uint16_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct zwin_object;
using HANDLE = zwin_object*;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HRGN = HANDLE;
using HINSTANCE = HANDLE;
using HMENU = HANDLE;

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

inline WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
// Two 16-bit halves in one message parameter (low word first).
inline LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
