#pragma once
// The ActiveX control's four polling timers over the window layer's thread
// timers: map downloads and redraws, geocoding, route calculation and route
// flights. Each namespace holds one timer and one target for the whole
// process: hasWork starts the timer unless it runs (a running timer keeps
// its target), each tick calls the target's handleTiming, and an answer of
// true stops the timer. ITimer is declared once per namespace so that one
// object can serve several timers with a handleTiming for each.
#include "frame/Flavour.h"
#include "zwin/Window.h"

#if defined(ZPLUGIN_COM)
ZPLUGIN_BEGIN

// Declares one timer namespace: its ITimer and its five functions.
#define ZPLUGIN_DECLARE_POLLING_TIMER(ns)                             \
  namespace ns {                                                     \
  class ITimer {                                                     \
   public:                                                           \
    virtual ~ITimer() = default;                                     \
    /* true: no more work, the timer may stop */                     \
    virtual bool handleTiming() = 0;                                 \
  };                                                                 \
  /* while the timer identifier is not 0 */                          \
  bool isRunning();                                                  \
  /* stores the target and starts a thread timer; answers 1 */       \
  int32_t startTimer(ITimer* target, UINT elapse);                   \
  /* starts the timer with this target unless one runs; answers 1 */ \
  int32_t hasWork(ITimer* target, UINT elapse);                      \
  /* kills a running timer and clears the target; answers 1 */       \
  int32_t killTimer();                                               \
  /* the tick: the target's handleTiming, killTimer on true */       \
  void timerProcedure(HWND window, UINT message, UINT_PTR id, DWORD time); \
  }

ZPLUGIN_DECLARE_POLLING_TIMER(NSTimerMap)
ZPLUGIN_DECLARE_POLLING_TIMER(NSTimerFinder)
ZPLUGIN_DECLARE_POLLING_TIMER(NSTimerRouteCalculating)
ZPLUGIN_DECLARE_POLLING_TIMER(NSTimerRouteFlying)

#if defined(ZPLUGIN_TEST_HOOKS)
// Test builds only: every timer killed and every target cleared.
void resetTimersForTests();
#endif

ZPLUGIN_END
#endif
