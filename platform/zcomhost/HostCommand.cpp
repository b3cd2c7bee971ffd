/*
 * Turns command-line arguments into one checked action and runs it: registering or unregistering a
 * server, listing the registry, or embedding a control in a page and saving a PNG. host_main
 * parses first and touches the component layer only if the whole command is valid. Running selects
 * the root before anything else, then brackets the action between CoInitialize and CoUninitialize.
 * The exit status is 0 for success, 1 for an action that failed and 2 for a command line that was
 * refused.
 */
#include "zcomhost/HostCommand.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include "zcom/zcom.h"
#include "zcomhost/Page.h"
#include "zwin/Root.h"

namespace zcomhost {

namespace {

constexpr const char* kUsage =
    "usage: zgeo-comhost --root DIR (--register SERVER.so | --unregister SERVER.so | --list-registry |\n"
    "       --embed PROGID --rect X,Y,W,H [--windowed] [--pump MS] --png FILE)\n";

// A whole number in range [low, high].
bool parse_number(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, *value);
  // Reaching the end of the text rules out trailing characters, so 12px is refused. The error test
  // comes before the range test because a failed parse leaves the value unset.
  return error == std::errc() && at == end && !text.empty() && *value >= low && *value <= high;
}

// X,Y,W,H with X and Y from 0 and W and H from 1, the page fitting 16384.
bool parse_rect(const std::string& text, RECT* rect) {
  int64_t parts[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last part takes all the remaining text, so a fifth number ends up in it and fails as
    // trailing characters.
    size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) return false;
    if (!parse_number(text.substr(start, comma - start), i < 2 ? 0 : 1, 16384, &parts[i])) return false;
    start = comma + 1;
  }
  // X and Y count twice because the page repeats the left and top margins on the right and bottom.
  // For 10,20,300,200 the page is 320 by 240 and the rectangle ends at 310,220.
  if (2 * parts[0] + parts[2] > 16384 || 2 * parts[1] + parts[3] > 16384) return false;
  *rect = RECT{static_cast<LONG>(parts[0]), static_cast<LONG>(parts[1]), static_cast<LONG>(parts[0] + parts[2]),
               static_cast<LONG>(parts[1] + parts[3])};
  return true;
}

std::u16string widen(const std::string& text) {
  BSTR wide = zcom::bstr_from_utf8(text);
  // The string takes its own copy of the characters, so the BSTR can be freed before returning.
  std::u16string result(zcom::bstr_view(wide));
  SysFreeString(wide);
  return result;
}

int embed(const HostCommand& command, std::ostream& err) {
  // Right plus left gives the width including both margins: 310 + 10 = 320 for X 10 and W 300. The
  // page is local, so it is destroyed before run_host_command reaches CoUninitialize.
  Page page(command.rect.right + command.rect.left, command.rect.bottom + command.rect.top);
  if (!page.ok()) {
    err << "zgeo-comhost: no page\n";
    return 1;
  }
  HRESULT hr = S_OK;
  std::u16string progid = widen(command.progid);
  if (page.embed(progid.c_str(), command.rect, command.windowed, &hr) == nullptr) {
    err << "zgeo-comhost: cannot embed " << command.progid << ": " << zcom_hresult_name(hr) << "\n";
    return 1;
  }
  // Pumping comes between embedding and writing, so the image is taken after the requested time
  // has been given to the page.
  page.pump(command.pump_ms);
  if (!page.write_png(command.png.c_str())) {
    err << "zgeo-comhost: cannot write " << command.png << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// Reads the options in any order, stopping at the first error, and checks afterwards which of them
// fit together. On failure the command may be partly filled and should not be run. When an option
// other than an action is repeated, the last value wins.
bool parse_host_command(const std::vector<std::string>& args, HostCommand* command, std::string* error) {
  *command = HostCommand();
  // These flags record that an option was given, which the stored value cannot show: --pump 0 is
  // valid, yet still not allowed without --embed.
  bool have_rect = false;
  bool have_pump = false;
  auto set_action = [&](HostCommand::Action action) {
    // Any earlier action counts, so giving --register twice is refused as well.
    if (command->action != HostCommand::Action::None) {
      *error = "more than one of --register, --unregister, --list-registry, --embed";
      return false;
    }
    command->action = action;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    bool takes_value = option == "--root" || option == "--register" || option == "--unregister" ||
                       option == "--embed" || option == "--rect" || option == "--pump" || option == "--png";
    // Empty values are refused here, so an empty root or png later means that the option was
    // absent.
    if (takes_value && (i + 1 >= args.size() || args[i + 1].empty())) {
      *error = option + " needs a value";
      return false;
    }
    // Advancing i consumes the value, whatever it looks like: in --root --pump the second word
    // becomes the root.
    const std::string value = takes_value ? args[++i] : std::string();
    if (option == "--root") {
      command->root = value;
    } else if (option == "--register" || option == "--unregister") {
      if (!set_action(option == "--register" ? HostCommand::Action::Register : HostCommand::Action::Unregister))
        return false;
      command->server = value;
    } else if (option == "--list-registry") {
      if (!set_action(HostCommand::Action::ListRegistry)) return false;
    } else if (option == "--embed") {
      if (!set_action(HostCommand::Action::Embed)) return false;
      command->progid = value;
    } else if (option == "--rect") {
      if (!parse_rect(value, &command->rect)) {
        *error = "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): " + value;
        return false;
      }
      have_rect = true;
    } else if (option == "--windowed") {
      command->windowed = true;
    } else if (option == "--pump") {
      int64_t ms = 0;
      if (!parse_number(value, 0, 600000, &ms)) {
        *error = "--pump wants milliseconds from 0 to 600000: " + value;
        return false;
      }
      command->pump_ms = static_cast<uint32_t>(ms);
      have_pump = true;
    } else if (option == "--png") {
      command->png = value;
    } else {
      *error = "unknown option " + option;
      return false;
    }
  }
  if (command->root.empty()) {
    *error = "--root is required";
    return false;
  }
  bool embedding = command->action == HostCommand::Action::Embed;
  if (command->action == HostCommand::Action::None) {
    *error = "one of --register, --unregister, --list-registry, --embed is required";
  } else if (embedding && (!have_rect || command->png.empty())) {
    *error = "--embed needs --rect and --png";
  } else if (!embedding && (have_rect || have_pump || command->windowed || !command->png.empty())) {
    *error = "--rect, --windowed, --pump and --png go with --embed only";
  } else {
    return true;
  }
  return false;
}

int run_host_command(const HostCommand& command, std::ostream& out, std::ostream& err) {
  // The root must be set first, because the registry is read from below it at its first use.
  zwin_set_root(command.root.c_str());
  CoInitialize(nullptr);
  int status = 0;
  switch (command.action) {
    case HostCommand::Action::Register:
    case HostCommand::Action::Unregister: {
      // The registry keeps the path the server is loaded by: an absolute one,
      // so that creation works from any folder.
      std::error_code ignored;
      std::string path = std::filesystem::absolute(command.server, ignored).string();
      HRESULT hr = zcom_register_server(path.c_str(), command.action == HostCommand::Action::Register);
      if (FAILED(hr)) {
        err << "zgeo-comhost: " << command.server << ": " << zcom_hresult_name(hr) << "\n";
        status = 1;
      }
      break;
    }
    case HostCommand::Action::ListRegistry:
      out << zcom_registry_listing(nullptr);
      break;
    case HostCommand::Action::Embed:
      status = embed(command, err);
      break;
    // parse_host_command refuses a command without an action, so this is reached only by a caller
    // that fills in a HostCommand itself.
    case HostCommand::Action::None:
      status = 1;
      break;
  }
  CoUninitialize();
  return status;
}

// The arguments must not include the program name, since parsing treats the first entry as an
// option.
int host_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  HostCommand command;
  std::string error;
  if (!parse_host_command(args, &command, &error)) {
    err << "zgeo-comhost: " << error << "\n" << kUsage;
    return 2;
  }
  return run_host_command(command, out, err);
}

}  // namespace zcomhost
