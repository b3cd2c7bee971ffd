#pragma once
// Test support for the frame's log: each scenario runs in a fresh child
// process with the root in a new temporary folder, the frame reset, and the
// ActiveX control's log path set (append mode) with its folder present.
// The parent reads back the log file and standard output.
// Included by both flavours' tests: everything here is internal to a unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frame/ErrorLog.h"
#include "frame/FrameReset.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "zwin/Clock.h"
#include "zwin/Root.h"

namespace {

constexpr const char* kLogPath = "C:\\Program Files\\ZENARA MAPS\\Logs\\log.txt";

struct LogRun {
  zgeo_test::ChildResult child;
  std::string log_file;  // native path of the log
};

// setup runs in the parent after the root is made (to place files);
// scenario runs in the child.
inline LogRun run_log_scenario(const std::function<void()>& scenario, bool make_folder = true,
                               const std::function<void(const zgeo_test::TempDir&)>& setup = {}) {
  zgeo_test::TempDir root;
  zwin_set_root(root.path().c_str());
  LogRun run;
  run.log_file = zwin_map_path(kLogPath);
  if (make_folder) std::filesystem::create_directories(std::filesystem::path(run.log_file).parent_path());
  if (setup) setup(root);
  run.child = zgeo_test::run_in_child(
      [&] {
        zplugin::resetFrameForTests();
        zwin_clock_manual(true);
        zplugin::setLogFile(kLogPath, 1);
        scenario();
        return 0;
      },
      run.log_file);
  zwin_set_root(nullptr);
  EXPECT_TRUE(run.child.exited);
  EXPECT_EQ(run.child.status, 0);
  return run;
}

}  // namespace
