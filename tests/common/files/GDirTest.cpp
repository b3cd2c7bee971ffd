/*
 * Runs GDir searches over real temporary folders. open starts a search for a pattern in one
 * folder, has_entry tells whether an entry is waiting, and next delivers full paths one by one
 * until it returns false. Opening again drops the previous search. Results are sorted before
 * comparison because their order depends on the platform.
 */
#include "common/files/GDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::TempDir;
using zgeo_test::u8;

namespace {

// Every path that a search delivers, sorted (the platform's order is its own).
std::vector<std::string> list(GDir& d) {
  // Consumes the search: afterwards d stands at its end and further calls of next return false.
  std::vector<std::string> paths;
  GString path;
  while (d.next(path)) paths.push_back(u8(path.c_str()));
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

TEST(GDir, Patterns) {
  TempDir dir;
  for (const char* name : {"a.ttf", "B.TTF", "c.ttf.bak", "d.cdt", "1a2b.cdt", "x", "caf\xC3\xA9.ttf"})
    dir.write(name, {1});
  ASSERT_EQ(mkdir(dir.path("sub.ttf").c_str(), 0777), 0);  // folders are entries too
  const std::string root = dir.path() + "/";
  struct Case {
    const char16_t* pattern;
    std::vector<std::string> names;
  };
  // A pattern must cover the whole name without regard to case, so *.ttf takes B.TTF but not
  // c.ttf.bak. A question mark stands for exactly one character, which rules out 1a2b.cdt for
  // ?.cdt. The lone star also shows that the entries . and .. are not delivered.
  const Case cases[] = {
      {u"*.ttf", {"B.TTF", "a.ttf", "caf\xC3\xA9.ttf", "sub.ttf"}},
      {u"*.cdt", {"1a2b.cdt", "d.cdt"}},
      {u"?.cdt", {"d.cdt"}},
      {u"x", {"x"}},
      {u"*a*.*", {"1a2b.cdt", "a.ttf", "caf\xC3\xA9.ttf"}},  // an a before a dot
      {u"*.none", {}},
      {u"*", {"1a2b.cdt", "B.TTF", "a.ttf", "c.ttf.bak", "caf\xC3\xA9.ttf", "d.cdt", "sub.ttf", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.pattern));
    GDir d;
    EXPECT_TRUE(d.open(GString(dir.u16().c_str()), GString(c.pattern)));
    // Asked before the first next, so it must already know whether anything matches.
    EXPECT_EQ(d.has_entry(), !c.names.empty());
    std::vector<std::string> expect;
    for (const std::string& name : c.names) expect.push_back(root + name);
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(list(d), expect);
    // A failed next must leave the caller's string untouched.
    GString path(u"kept");
    EXPECT_FALSE(d.next(path));  // stays at the end
    EXPECT_TRUE(path.equals(u"kept"));
  }
}

TEST(GDir, NoMatchAndNoSearch) {
  TempDir dir;
  GDir d;
  GString path;
  EXPECT_FALSE(d.next(path));  // no search yet
  EXPECT_TRUE(d.open(GString(dir.u16().c_str()), GString(u"*.ttf")));  // empty folder
  EXPECT_FALSE(d.has_entry());
  EXPECT_FALSE(d.next(path));
  // open succeeds even for a missing folder, so its result does not tell whether anything was
  // found; has_entry and next do.
  EXPECT_TRUE(d.open(GString(dir.u16("missing").c_str()), GString(u"*")));
  EXPECT_FALSE(d.next(path));
}

TEST(GDir, OpenRestartsTheSearch) {
  TempDir dir;
  dir.write("one.cdt", {1});
  ASSERT_EQ(mkdir(dir.path("other").c_str(), 0777), 0);
  dir.write("other/two.cdt", {2});
  GDir d;
  ASSERT_TRUE(d.open(GString(dir.u16().c_str()), GString(u"*.cdt")));
  // The first search still has one.cdt waiting. It must not turn up among the results of the
  // second.
  ASSERT_TRUE(d.open(GString(dir.u16("other").c_str()), GString(u"*.cdt")));
  EXPECT_EQ(list(d), std::vector<std::string>{dir.path("other/two.cdt")});
}
