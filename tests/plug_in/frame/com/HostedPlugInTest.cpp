#include <gtest/gtest.h>

#include <filesystem>

#include "frame/ExceptionGuard.h"
#include "plug_in/frame/LogScenario.h"
#include "zwin/Window.h"

// A plug-in built on the frame (the probe library, with its own hidden copy).
extern "C" int frame_probe_entry(const char* text);
extern "C" int frame_probe_ticks();

namespace {

// The plug-in's timer lives in the one window layer: the host's loop and
// clock run it.
TEST(HostedPlugInTest, PlugInTimersTickInTheHostsLoop) {
  LogRun run = run_log_scenario([] {
    EXPECT_EQ(frame_probe_entry("7"), 7 + 1 + 4 + 1);
    zwin_pump(0);
    std::printf("%d", frame_probe_ticks());
    zwin_clock_advance(10);
    zwin_pump(0);
    std::printf(" %d", frame_probe_ticks());
    zwin_pump(100);  // the second tick reports no more work
    std::printf(" %d\n", frame_probe_ticks());
  });
  EXPECT_EQ(run.child.output, "0 1 2\n");
}

// Each plug-in has its own log state: the host frame's latch does not stop
// the plug-in's first error, which goes to the plug-in's own file.
TEST(HostedPlugInTest, EachPlugInKeepsItsOwnLog) {
  std::string plug_in_log;
  LogRun run = run_log_scenario(
      [&] {
        zplugin::logError("host failure");
        EXPECT_EQ(frame_probe_entry(nullptr), -1);
        EXPECT_EQ(frame_probe_entry(nullptr), -1);
        zplugin::logError("second host failure");
        std::ifstream in(plug_in_log);
        std::printf("%s", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
      },
      true,
      [&](const zgeo_test::TempDir&) {
        plug_in_log = zwin_map_path("C:\\probe\\log.txt");
        std::filesystem::create_directories(std::filesystem::path(plug_in_log).parent_path());
      });
  const char* plug_in_line = "Error: message=[probe], comment=[exception], exception=[no text]\n";
  EXPECT_EQ(run.child.file, "Error: message=[host failure]\n");
  EXPECT_EQ(run.child.output, std::string("Error: message=[host failure]\n") + plug_in_line + plug_in_line);
}

}  // namespace
