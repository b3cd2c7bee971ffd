/*
 * Tests the command-line COM host at two levels. The parser tests call parse_host_command
 * in-process with argument vectors and check either the filled HostCommand or the exact error
 * text. The last test starts the built program through the shell and judges it by exit status, a
 * redirected listing and the pixels of the PNG it writes. Its runs are separate processes given
 * the same root, so they have to happen in order: register, then list and embed, then unregister.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/zwin/PngRead.h"
#include "support/TempDir.h"
#include "zcomhost/HostCommand.h"

namespace {

using zcomhost::HostCommand;
using zcomhost::parse_host_command;

// One HostCommand goes through five parses without being cleared in between. The first sets
// windowed and a pump time of 40, and the last expects false and 0, so the parser has to reset
// options that a command line leaves out.
TEST(HostCommand, ParsesEachActionWithItsOptions) {
  HostCommand command;
  std::string error;
  ASSERT_TRUE(parse_host_command({"--root", "/r", "--embed", "ZToy.Control", "--rect", "10,20,50,30", "--windowed",
                                  "--pump", "40", "--png", "out.png"},
                                 &command, &error))
      << error;
  EXPECT_EQ(command.action, HostCommand::Action::Embed);
  EXPECT_EQ(command.root, "/r");
  EXPECT_EQ(command.progid, "ZToy.Control");
  // The option gives X,Y,W,H but the RECT holds edges: right is 10 + 50 = 60 and bottom is 20 + 30
  // = 50.
  EXPECT_EQ(std::vector<LONG>({command.rect.left, command.rect.top, command.rect.right, command.rect.bottom}),
            std::vector<LONG>({10, 20, 60, 50}));
  EXPECT_TRUE(command.windowed);
  EXPECT_EQ(command.pump_ms, 40u);
  EXPECT_EQ(command.png, "out.png");

  // Here the action comes before --root and in the next parse after it, so the order of options
  // must not matter.
  ASSERT_TRUE(parse_host_command({"--register", "s.so", "--root", "/r"}, &command, &error)) << error;
  EXPECT_EQ(command.action, HostCommand::Action::Register);
  EXPECT_EQ(command.server, "s.so");
  ASSERT_TRUE(parse_host_command({"--root", "/r", "--unregister", "s.so"}, &command, &error)) << error;
  EXPECT_EQ(command.action, HostCommand::Action::Unregister);
  ASSERT_TRUE(parse_host_command({"--root", "/r", "--list-registry"}, &command, &error)) << error;
  EXPECT_EQ(command.action, HostCommand::Action::ListRegistry);
  ASSERT_TRUE(parse_host_command({"--root", "/r", "--embed", "P", "--rect", "0,0,1,1", "--png", "p"}, &command, &error));
  EXPECT_FALSE(command.windowed) << "windowless unless asked";
  EXPECT_EQ(command.pump_ms, 0u);
}

TEST(HostCommand, RefusesBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The messages are compared in full, so a change of wording in the parser has to be repeated
  // here. The --rect and --pump errors end with the rejected text. For 9000,0,1,1 the page limit
  // counts the left margin twice, as the 70 x 70 picture below shows: 9000 + 1 + 9000 = 18001
  // exceeds 16384, although the control itself would end at 9001.
  const Case cases[] = {
      {{"--list-registry"}, "--root is required"},
      {{"--root", "/r"}, "one of --register, --unregister, --list-registry, --embed is required"},
      {{"--root"}, "--root needs a value"},
      {{"--root", "/r", "--register", ""}, "--register needs a value"},
      {{"--root", "/r", "--list-registry", "--register", "s"},
       "more than one of --register, --unregister, --list-registry, --embed"},
      {{"--root", "/r", "--embed", "P", "--png", "p"}, "--embed needs --rect and --png"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,2,3,4"}, "--embed needs --rect and --png"},
      {{"--root", "/r", "--list-registry", "--windowed"}, "--rect, --windowed, --pump and --png go with --embed only"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,2,3", "--png", "p"},
       "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): 1,2,3"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,2,0,4", "--png", "p"},
       "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): 1,2,0,4"},
      {{"--root", "/r", "--embed", "P", "--rect", "-1,2,3,4", "--png", "p"},
       "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): -1,2,3,4"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,2,3,4,5", "--png", "p"},
       "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): 1,2,3,4,5"},
      {{"--root", "/r", "--embed", "P", "--rect", "9000,0,1,1", "--png", "p"},
       "--rect wants X,Y,W,H (X, Y from 0, W, H from 1, the page at most 16384 a side): 9000,0,1,1"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,1,1,1", "--pump", "x", "--png", "p"},
       "--pump wants milliseconds from 0 to 600000: x"},
      {{"--root", "/r", "--embed", "P", "--rect", "1,1,1,1", "--pump", "600001", "--png", "p"},
       "--pump wants milliseconds from 0 to 600000: 600001"},
      {{"--root", "/r", "--list"}, "unknown option --list"},
  };
  for (const Case& c : cases) {
    HostCommand command;
    std::string error;
    EXPECT_FALSE(parse_host_command(c.args, &command, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // A parse failure seen through host_main becomes exit code 2, with the usage text on the error
  // stream passed in.
  std::ostringstream out, err;
  EXPECT_EQ(zcomhost::host_main({"--root"}, out, err), 2);
  EXPECT_NE(err.str().find("usage: zgeo-comhost"), std::string::npos);
}

// A file that cannot be opened reads as empty text, so the search in the caller fails instead of
// this helper.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arguments reach the shell unquoted, which lets callers append redirections but would split a
// path containing spaces. The result is the status from std::system rather than a plain exit code,
// so callers compare it with 0 and nothing else.
int run(const std::string& arguments) { return std::system((std::string(ZGEO_COMHOST " ") + arguments).c_str()); }

// The program as a script or the demo runs it: register the toy server
// into a fresh root, list the registry, embed its control in both
// activations and read the pictures back.
TEST(HostCommand, TheProgramRegistersListsAndWritesThePicture) {
  zgeo_test::TempDir dir;
  const std::string root = " --root " + dir.path("root");
  ASSERT_EQ(run(root + " --register " ZCOM_TOY_SERVER), 0);
  ASSERT_EQ(run(root + " --list-registry > " + dir.path("listing.txt")), 0);
  EXPECT_NE(read_file(dir.path("listing.txt")).find("HKEY_CLASSES_ROOT\\ZToy.Control\\CLSID @ = "),
            std::string::npos);
  for (const char* activation : {"", " --windowed"}) {
    std::string png = dir.path("control.png");
    // Both activations write to the same path, so the second picture replaces the first and has to
    // pass the same pixel checks.
    ASSERT_EQ(run(root + " --embed ZToy.Control --rect 10,20,50,30 --pump 20 --png " + png + activation), 0)
        << activation;
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels = zwin_test::read_png(png, &width, &height);
    // The page repeats the offset as a margin on the far side: 10 + 50 + 10 = 70 wide and 20 + 30
    // + 20 = 70 high. read_png leaves both sizes at 0 on failure, so these asserts also guard the
    // indexing below.
    ASSERT_EQ(width, 70u);
    ASSERT_EQ(height, 70u);
    // Pixels are indexed as y * 70 + x. The control covers x 10 to 59 and y 20 to 49, so this is
    // its first pixel and the next check its last. The two after that lie one row below and one
    // column to the right, where the page must still be 0.
    EXPECT_EQ(pixels[20 * 70 + 10], 0x00FFFFFFu) << activation;
    EXPECT_EQ(pixels[49 * 70 + 59], 0x0000C000u) << activation;
    EXPECT_EQ(pixels[50 * 70 + 59], 0u) << activation;
    EXPECT_EQ(pixels[49 * 70 + 60], 0u) << activation;
  }
  EXPECT_NE(run(root + " --embed ZToy.Nothing --rect 0,0,5,5 --png " + dir.path("none.png") + " 2>/dev/null"), 0);
  ASSERT_EQ(run(root + " --unregister " ZCOM_TOY_SERVER), 0);
  // The same ProgID worked before --unregister, so the failure now shows that the registration is
  // gone.
  EXPECT_NE(run(root + " --embed ZToy.Control --rect 0,0,5,5 --png " + dir.path("gone.png") + " 2>/dev/null"), 0);
}

}  // namespace
