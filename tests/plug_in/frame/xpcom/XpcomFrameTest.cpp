/*
 * Checks the plug-in frame's logging, exception guard, INI access and text conversions. The log
 * tests hand a lambda to run_log_scenario, then compare two records of the child run: the log file
 * and the printed output. Trace lines land in both until the file is full, while plain printf text
 * shows in the output alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/ConfigFHandler.h"
#include "frame/Conversions.h"
#include "frame/ExceptionGuard.h"
#include "plug_in/frame/LogScenario.h"

namespace {

using namespace zplugin;

TEST(XpcomFrameTest, FailuresAnswerNsErrorFailure) {
  LogRun run = run_log_scenario([] {
    // Throws an int, not a std::exception, so the guard must catch more than standard exceptions.
    // The method name becomes the logged message and kMethodFailure the result, printed as
    // 80004005.
    uint32_t result = guardMethod("CZPlugin::get_versionnumber", kMethodFailure, []() -> uint32_t { throw 1; });
    std::printf("%08x\n", result);
  });
  EXPECT_EQ(run.child.file, "Error: message=[CZPlugin::get_versionnumber]\n");
  EXPECT_EQ(run.child.output, "Error: message=[CZPlugin::get_versionnumber]\n80004005\n");
}

TEST(XpcomFrameTest, TraceAndValueLinesGoAroundTheLatch) {
  LogRun run = run_log_scenario([] {
    traceBegin("CZMapCtl::setSettings");
    logError("NPP_SetWindow");
    // The first error has closed the latch, so this one appears in neither record.
    logError("second");
    logValue("zoom", 12.5);
    traceEnd("CZMapCtl::setSettings");
  });
  const char* expected =
      "=== BEG CZMapCtl::setSettings ===\nError: message=[NPP_SetWindow]\nzoom=[12.500000]\n"
      "=== END CZMapCtl::setSettings ===\n";
  EXPECT_EQ(run.child.file, expected);
  EXPECT_EQ(run.child.output, expected);
}

TEST(XpcomFrameTest, TracesStopReachingAFullLogButErrorsDoNot) {
  LogRun run = run_log_scenario([] {
    writeLogLine("start");
    // The log grows to the limit (a sparse file costs nothing).
    EXPECT_EQ(truncate(zwin_map_path(kLogPath).c_str(), kTraceFileLimit), 0);
    traceBegin("CZMapCtl::OnDraw");
    logValue("x", 1);
    logError("OnDraw");
  });
  EXPECT_EQ(run.child.output, "start\n=== BEG CZMapCtl::OnDraw ===\nx=[1.000000]\nError: message=[OnDraw]\n");
  // The 24 extra bytes are the error line alone: 16 up to the bracket, 6 for OnDraw, 2 for the
  // closing bracket and newline.
  ASSERT_EQ(run.child.file.size(), static_cast<size_t>(kTraceFileLimit) + 24);
  EXPECT_EQ(run.child.file.substr(0, 6), "start\n");
  EXPECT_EQ(run.child.file.substr(static_cast<size_t>(kTraceFileLimit)), "Error: message=[OnDraw]\n");
}

TEST(XpcomFrameTest, ConfigReadsNothingAndWritesNothing) {
  zgeo_test::TempDir root;
  zwin_set_root(root.path().c_str());
  std::filesystem::create_directories(root.path("C/Windows"));
  // The key queried below exists here, so an empty answer shows that the file is not consulted.
  std::ofstream(root.path("C/Windows/ZMAP.INI")) << "[SETTINGS]\ncacheSize=64\n";
  ConfigFHandler config;
  EXPECT_EQ(config.getINIValue("cacheSize", "SETTINGS", "ZMAP.INI"), "");
  EXPECT_EQ(config.setINIValue("1", "online", "SETTINGS", "ZMAP.INI"), 0);
  std::ifstream in(root.path("C/Windows/ZMAP.INI"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[SETTINGS]\ncacheSize=64\n");
  zwin_set_root(nullptr);
}

TEST(XpcomFrameTest, ScriptTextsBecomeUstrings) {
  zgeo::ustring u = toUstring("M\xFCnchen");
  // The byte 0xFC is widened as a signed char: -4 becomes 0xFFFC, not 0x00FC.
  EXPECT_EQ(u[1], char16_t{0xFFFC});
  EXPECT_EQ(u.get_string(), "M\xFCnchen");
  EXPECT_EQ(toUstring(static_cast<const char*>(nullptr)).length(), 0u);
  EXPECT_EQ(doubleToString(52.516275, 2), "52.52");
}

}  // namespace
