#pragma once
// The tick count and sleeping. By default both run on the system's monotonic
// clock. A test switches to a manual clock that moves only when told to
// (Sleep then advances it instead of blocking), or installs a clock source of
// its own: a pair of functions, so that one test clock can drive this
// library and the engine's clock together.
#include "zwin/Types.h"

ZWIN_API DWORD GetTickCount();
ZWIN_API void Sleep(DWORD ms);

// Switches the manual clock on (it starts at the current reading) or off.
ZWIN_API void zwin_clock_manual(bool on);
// Moves the manual clock forward; false when it is not in use.
ZWIN_API bool zwin_clock_advance(uint32_t ms);

// A clock source: ticks in milliseconds and a sleep. Null functions restore
// the system clock.
using zwin_tick_fn = uint64_t (*)(void* context);
using zwin_sleep_fn = void (*)(void* context, uint32_t ms);
ZWIN_API void zwin_clock_set_source(zwin_tick_fn ticks, zwin_sleep_fn sleep, void* context);

// 64-bit milliseconds of the current source (GetTickCount is its low word).
ZWIN_API uint64_t zwin_clock_ticks();
