#pragma once
// Test support: runs a scenario in a forked child, so that process-wide
// state (a plug-in's error log and latch, its timers) starts fresh and
// dies with the scenario. The parent gets the child's exit status, what it
// wrote to standard output and, when a file is named, that file's text.
#include <functional>
#include <string>

namespace zgeo_test {

struct ChildResult {
  bool exited = false;  // ended by returning or exiting (not by a signal)
  int status = -1;      // the exit status, or the signal number
  std::string output;   // standard output
  std::string file;     // the named file's text after the child ended
};

// body's answer is the exit status; an exception out of body exits 99.
ChildResult run_in_child(const std::function<int()>& body, const std::string& file_to_read = "");

}  // namespace zgeo_test
