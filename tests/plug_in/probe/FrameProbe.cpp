// A stand-in plug-in: one exported entry that uses every part of the frame,
// so that the linker keeps them all.
#include "frame/ConfigFHandler.h"
#include "frame/Conversions.h"
#include "frame/ExceptionGuard.h"
#include "frame/PollingTimers.h"

namespace {

#if defined(ZPLUGIN_COM)
struct Target : zplugin::NSTimerMap::ITimer {
  bool handleTiming() override { return true; }
};
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int frame_probe_entry(const char* text) {
  zplugin::setLogFile("C:\\probe\\log.txt", 1);
  int result = zplugin::guardReporting("probe", 1, [&] {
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
  static Target target;
  zplugin::NSTimerMap::hasWork(&target, 10);
  zplugin::NSTimerFinder::hasWork(nullptr, 2);
  zplugin::NSTimerRouteCalculating::killTimer();
  zplugin::NSTimerRouteFlying::isRunning();
#else
  zplugin::traceBegin("probe");
  zplugin::logValue("value", 1.0);
#endif
  return result;
}
