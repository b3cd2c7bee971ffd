#pragma once
// The container's command line:
//   zgeo-comhost --root DIR --register SERVER.so
//   zgeo-comhost --root DIR --unregister SERVER.so
//   zgeo-comhost --root DIR --list-registry
//   zgeo-comhost --root DIR --embed PROGID --rect X,Y,W,H [--windowed] [--pump MS] --png FILE
// --embed makes a page as large as the rectangle with the same margins on
// the far sides (2X + W by 2Y + H), embeds the control there (windowless
// unless --windowed), runs the loop for MS milliseconds (default 0: what
// is pending, the first paint among it) and writes the page as a PNG.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "zwin/Types.h"

namespace zcomhost {

struct HostCommand {
  enum class Action { None, Register, Unregister, ListRegistry, Embed };
  Action action = Action::None;
  std::string root;
  std::string server;  // --register, --unregister
  std::string progid;  // --embed
  RECT rect{};
  bool windowed = false;
  uint32_t pump_ms = 0;
  std::string png;
};

// False with a one-line reason for a missing, repeated or malformed option.
bool parse_host_command(const std::vector<std::string>& args, HostCommand* command, std::string* error);
// Runs a parsed command: 0 on success, 1 on failure (the reason on err).
int run_host_command(const HostCommand& command, std::ostream& out, std::ostream& err);
// Parses and runs; 2 for a bad command line (with the usage on err).
int host_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zcomhost
