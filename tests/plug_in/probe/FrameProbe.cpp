// A stand-in plug-in: entries that use every part of the frame, so that the
// linker keeps them all, and let a host see the plug-in's own state.
#include "frame/ConfigFHandler.h"
#include "frame/Conversions.h"
#include "frame/ExceptionGuard.h"
#include "frame/PollingTimers.h"

#define PROBE_API extern "C" __attribute__((visibility("default")))

namespace {

#if defined(ZPLUGIN_COM)
// Has work for two ticks.
struct Target : zplugin::NSTimerMap::ITimer {
  int ticks = 0;
  bool handleTiming() override { return ++ticks == 2; }
};
Target g_target;
#endif

}  // namespace

// Logs to "C:\probe\log.txt" in its own log state. Without a text the call
// fails with the standard exception "no text".
PROBE_API int frame_probe_entry(const char* text) {
  zplugin::setLogFile("C:\\probe\\log.txt", 1);
  int result = zplugin::guardReporting("probe", -1, [&] {
    if (!text) throw zplugin::StandardException("no text");
    zplugin::ConfigFHandler config;
    std::string value = config.getINIValue("key", "SETTINGS", "ZMAP.INI");
#if defined(ZPLUGIN_COM)
    zgeo::ustring u = zplugin::toUstring(zplugin::stringToWide(value + text).get());
#else
    zgeo::ustring u = zplugin::toUstring(text);
#endif
    return zplugin::toLong(text) + static_cast<int>(u.length()) +
           static_cast<int>(zplugin::doubleToString(1.5, 2).size() + zplugin::intToString(3).size());
  });
#if defined(ZPLUGIN_COM)
  zplugin::NSTimerMap::hasWork(&g_target, 10);
  zplugin::NSTimerFinder::isRunning();
  zplugin::NSTimerRouteCalculating::killTimer();
  zplugin::NSTimerRouteFlying::isRunning();
#else
  zplugin::traceBegin("probe");
  zplugin::logValue("value", 1.0);
#endif
  return result;
}

// The ticks the plug-in's map-timer target has seen (0 in the XPCOM flavour).
PROBE_API int frame_probe_ticks() {
#if defined(ZPLUGIN_COM)
  return g_target.ticks;
#else
  return 0;
#endif
}
