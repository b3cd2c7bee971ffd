#pragma once
// Test builds only: the frame's process-wide state (log and timers) as a
// fresh process has it.
#include "frame/Flavour.h"

#if defined(ZPLUGIN_TEST_HOOKS)
ZPLUGIN_BEGIN
void resetFrameForTests();
ZPLUGIN_END
#endif
