/*
 * Tests how Windows paths become native paths below a root directory, and where that root comes
 * from. The fixture sets the root to a temporary directory, while the environment test leaves it
 * unset and changes variables instead. Both touch process-wide state and have to restore it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/TempDir.h"
#include "zwin/Profile.h"
#include "zwin/Root.h"

namespace {

class RootTest : public ::testing::Test {
 protected:
  void SetUp() override { zwin_set_root(m_dir.path().c_str()); }
  void TearDown() override { zwin_set_root(nullptr); }
  std::string under(const std::string& rest) const { return m_dir.path() + "/" + rest; }
  zgeo_test::TempDir m_dir;
};

struct PathCase {
  const char* windows;
  const char* native;  // below the root
};

// The drive letter becomes an upper-case folder, and a path without a drive goes under C. Both
// slash kinds separate, repeated ones collapse and a trailing one is dropped. A ".." stops at the
// drive folder, so C:\a\..\..\b gives C/b and no path climbs out of its drive.
TEST_F(RootTest, MapsWindowsPathsBelowTheRoot) {
  const PathCase cases[] = {
      {"C:\\Program Files\\ZENARA MAPS\\", "C/Program Files/ZENARA MAPS"},
      {"C:\\Windows\\ZMAP.INI", "C/Windows/ZMAP.INI"},
      {"C:\\Program Files\\ZENARA MAPS\\Logs\\log.txt", "C/Program Files/ZENARA MAPS/Logs/log.txt"},
      {"C:\\Work\\logs\\log.txt", "C/Work/logs/log.txt"},
      {"d:/data\\maps//x.cdt", "D/data/maps/x.cdt"},
      {"\\no\\drive", "C/no/drive"},
      {"relative.txt", "C/relative.txt"},
      {"C:\\a\\.\\b\\..\\c", "C/a/c"},
      {"C:\\..\\..\\..\\etc\\passwd", "C/etc/passwd"},
      {"C:\\a\\..\\..\\b", "C/b"},
      {"", "C"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(zwin_map_path(c.windows), under(c.native)) << c.windows;
  EXPECT_EQ(zwin_map_path(nullptr), under("C"));
}

TEST_F(RootTest, ExistingEntriesMatchIgnoringCaseAndExactNamesWin) {
  // The two folders differ only in case, so this needs a case-sensitive file system. "LOGS"
  // matches neither exactly and resolves to "Logs", while "logs" must pick its exact namesake.
  std::filesystem::create_directories(under("c/program files/Zenara Maps/Logs"));
  std::filesystem::create_directories(under("c/program files/Zenara Maps/logs"));
  EXPECT_EQ(zwin_map_path("C:\\Program Files\\ZENARA MAPS\\LOGS\\new.TXT"),
            under("c/program files/Zenara Maps/Logs/new.TXT"));
  EXPECT_EQ(zwin_map_path("C:\\Program Files\\ZENARA MAPS\\logs\\a"), under("c/program files/Zenara Maps/logs/a"));
  // Below a missing folder every component keeps the case given.
  EXPECT_EQ(zwin_map_path("C:\\PROGRAM FILES\\New\\Deeper"), under("c/program files/New/Deeper"));
}

TEST_F(RootTest, BareProfileNamesLiveInTheWindowsFolder) {
  // A bare name goes to the Windows folder, unlike in zwin_map_path, which puts it directly under
  // C.
  EXPECT_EQ(zwin_profile_path("ZMAP.INI"), zwin_map_path("C:\\Windows\\ZMAP.INI"));
  EXPECT_EQ(zwin_profile_path("D:\\x.ini"), under("D/x.ini"));
}

// The order of precedence is a root set by call, then ZGEO_ROOT, then zgeo/root below
// XDG_DATA_HOME.
TEST(RootEnvironmentTest, RootComesFromTheEnvironmentUnlessSet) {
  zwin_set_root(nullptr);
  // The values are copied into strings because setenv and unsetenv may invalidate what getenv
  // returned.
  std::string old_root = getenv("ZGEO_ROOT") ? getenv("ZGEO_ROOT") : "";
  std::string old_data = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("ZGEO_ROOT", "/srv/zroot", 1);
  EXPECT_EQ(zwin_root(), "/srv/zroot");
  unsetenv("ZGEO_ROOT");
  setenv("XDG_DATA_HOME", "/home/u/.data", 1);
  EXPECT_EQ(zwin_root(), "/home/u/.data/zgeo/root");
  // The trailing slash must not show up doubled in mapped paths.
  zwin_set_root("/host/root/");
  EXPECT_EQ(zwin_map_path("x"), "/host/root/C/x");
  zwin_set_root("");
  EXPECT_EQ(zwin_root(), "/home/u/.data/zgeo/root");
  // The variables are put back so that later tests in the process see the environment they started
  // with.
  if (old_root.empty()) unsetenv("ZGEO_ROOT"); else setenv("ZGEO_ROOT", old_root.c_str(), 1);
  if (old_data.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", old_data.c_str(), 1);
}

}  // namespace
