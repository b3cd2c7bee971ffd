/*
 * Runs four independent polling timers from one template, TimerState, which a macro instantiates
 * per namespace. hasWork starts a thread timer, whose ticks reach the namespace's timerProcedure
 * and from there the target's handleTiming, until that answers true and kill clears the state. The
 * target is held as a plain pointer, so it must outlive its timer or killTimer must run first.
 */
#include "frame/PollingTimers.h"

#if defined(ZPLUGIN_COM)
#include "frame/ExceptionGuard.h"

ZPLUGIN_BEGIN

namespace {

// One namespace's process-wide state: the identifier SetTimer answered
// (0 while no timer runs) and the target, with the tags of its guards.
template <class Target>
struct TimerState {
  // isRunning and has_work judge by this alone. If SetTimer fails it stays 0, and the next hasWork
  // tries again.
  UINT_PTR id = 0;
  Target* gpTimer = nullptr;
  const char* has_work_tag;
  const char* procedure_tag;
  TIMERPROC procedure;

  // Expects no running timer, because kill can stop only the one whose identifier is held.
  int32_t start(Target* target, UINT elapse) {
    gpTimer = target;
    id = SetTimer(nullptr, 0, elapse, procedure);
    return 1;
  }
  int32_t has_work(Target* target, UINT elapse) {
    // The failure value is also 1, so callers can't learn from the answer whether a timer started.
    return guardMethod(has_work_tag, int32_t{1}, [&] { return id ? 1 : start(target, elapse); });
  }
  int32_t kill() {
    if (id) {
      KillTimer(nullptr, id);
      id = 0;
    }
    // Cleared even when no timer runs, so a late tick finds null instead of an old target.
    gpTimer = nullptr;
    return 1;
  }
  void tick() {
    guardReporting(procedure_tag, 0, [&] {
      if (!gpTimer) throw StandardException("gpTimer is NULL");
      // A target that gains work during its own tick must answer false: hasWork sees the timer
      // still running, and true would then stop it. If handleTiming throws, kill is skipped and
      // the timer ticks on.
      if (gpTimer->handleTiming()) kill();
      return 0;
    });
  }
};

}  // namespace

// The four namespaces differ only in their names; one definition serves all.
#define ZPLUGIN_DEFINE_POLLING_TIMER(ns)                                                                  \
  namespace ns {                                                                                         \
  namespace {                                                                                            \
  TimerState<ITimer> g_state{0, nullptr, #ns "::hasWork", #ns "::timerProcedure", timerProcedure};       \
  }                                                                                                      \
  bool isRunning() { return g_state.id != 0; }                                                           \
  int32_t startTimer(ITimer* target, UINT elapse) { return g_state.start(target, elapse); }              \
  int32_t hasWork(ITimer* target, UINT elapse) { return g_state.has_work(target, elapse); }              \
  int32_t killTimer() { return g_state.kill(); }                                                         \
  void timerProcedure(HWND, UINT, UINT_PTR, DWORD) { g_state.tick(); }                                   \
  }

// Each expansion has its own g_state and guard tags such as "NSTimerMap::hasWork". The braces in
// the macro follow TimerState's field order.
ZPLUGIN_DEFINE_POLLING_TIMER(NSTimerMap)
ZPLUGIN_DEFINE_POLLING_TIMER(NSTimerFinder)
ZPLUGIN_DEFINE_POLLING_TIMER(NSTimerRouteCalculating)
ZPLUGIN_DEFINE_POLLING_TIMER(NSTimerRouteFlying)

#if defined(ZPLUGIN_TEST_HOOKS)
void resetTimersForTests() {
  NSTimerMap::killTimer();
  NSTimerFinder::killTimer();
  NSTimerRouteCalculating::killTimer();
  NSTimerRouteFlying::killTimer();
}
#endif

ZPLUGIN_END
#endif
