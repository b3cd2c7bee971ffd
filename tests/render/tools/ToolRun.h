#pragma once
// Test support: a tool run as a user runs it, its exit code and messages.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace zgeo_test {

struct ToolRun {
  int exit_code;
  std::string messages;
};

// Runs the command with stdout and stderr into a file of dir.
inline ToolRun run_tool(const std::string& command, const TempDir& dir) {
  const std::string log = dir.path("messages.txt");
  const int status = std::system((command + " >" + log + " 2>&1").c_str());
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace zgeo_test
