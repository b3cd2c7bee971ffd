/*
 * Resets the log state and, in the COM flavour, kills the four polling timers.
 */
#include "frame/FrameReset.h"

#if defined(ZPLUGIN_TEST_HOOKS)
#include "frame/ErrorLog.h"
#include "frame/PollingTimers.h"

ZPLUGIN_BEGIN

void resetFrameForTests() {
  resetLogForTests();
#if defined(ZPLUGIN_COM)
  resetTimersForTests();
#endif
}

ZPLUGIN_END
#endif
