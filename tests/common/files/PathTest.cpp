/*
 * Checks the creation of single directories on a real disk and the joining of path parts in
 * memory. make_directory returns 0 when something already exists at the path and 1 on failure, so
 * the tests ask stat what is really there. join_path appends to a string that may already hold
 * text.
 */
#include "common/files/Path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/text/GString.h"
#include "common/containers/GVector.h"
#include "support/TempDir.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::TempDir;

namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(MakeDirectory, Results) {
  TempDir dir;
  dir.write("file", {1, 2});
  ASSERT_EQ(mkdir(dir.path("old").c_str(), 0777), 0);
  struct Case {
    std::string name;
    uint32_t expect;
    bool directory_after;
  };
  // Only the last folder is created: "none/new" fails because "none" is missing.
  const Case cases[] = {
      {"new", 0, true},
      {"old", 0, true},
      {"file", 0, false},  // something exists: no error, and it stays a file
      {"none/new", 1, false},
      {"old\\inner", 0, true},  // either separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(make_directory(dir.u16(c.name).c_str()), c.expect);
    std::string os_name = c.name;
    for (char& ch : os_name)
      if (ch == '\\') ch = '/';
    EXPECT_EQ(is_directory(dir.path(os_name)), c.directory_after);
  }
  EXPECT_EQ(make_directory(nullptr), 1u);
  EXPECT_EQ(make_directory(u""), 1u);
}

TEST(MakeDirectory, LongestPath) {
  TempDir dir;
  // Nested folders bring the path near the limit; the last name fills it.
  std::string parent = dir.path();
  // Each round adds 101 characters, so the loop stops with 50 to 150 left. The final name thus
  // stays short enough for a file system, and only the length of the whole path decides the
  // result.
  while (parent.size() < kMaxPathUnits - 150) {
    parent += "/" + std::string(100, 'p');
    ASSERT_EQ(mkdir(parent.c_str(), 0777), 0);
  }
  // The slash takes one character, so this path has exactly kMaxPathUnits and is accepted; the
  // next is one longer and is refused.
  const std::string longest = parent + "/" + std::string(kMaxPathUnits - parent.size() - 1, 'a');
  const std::string too_long = parent + "/" + std::string(kMaxPathUnits - parent.size(), 'b');
  ASSERT_EQ(longest.size(), kMaxPathUnits);
  EXPECT_EQ(make_directory(TempDir::widen(longest).c_str()), 0u);
  EXPECT_TRUE(is_directory(longest));
  EXPECT_EQ(make_directory(TempDir::widen(too_long).c_str()), 1u);
  EXPECT_FALSE(is_directory(too_long));
}

TEST(JoinPath, Parts) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> parts;
    const char16_t* start;
    const char16_t* expect;
  };
  // All cases fit one rule: a slash follows every nonempty part except the last one in the list.
  // An empty last part therefore leaves a trailing slash, while an empty first or middle part
  // leaves no trace.
  const Case cases[] = {
      {"three parts", {u"root", u"b", u"1a2b.cdt"}, u"", u"root/b/1a2b.cdt"},
      {"empty middle part", {u"first", u"", u"third"}, u"", u"first/third"},
      {"empty last part", {u"first", u"second", u""}, u"", u"first/second/"},
      {"empty first part", {u"", u"second"}, u"", u"second"},
      {"one part", {u"only"}, u"", u"only"},
      {"appends to what is there", {u"a", u"b"}, u"x:", u"x:a/b"},
      {"no parts", {}, u"kept", u"kept"},
      {"only empty parts", {u"", u""}, u"kept", u"kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GVector<GString> parts;
    for (const char16_t* p : c.parts) ASSERT_EQ(parts.push_back(GString(p)), 0u);
    GString out(c.start);
    join_path(out, parts);
    EXPECT_TRUE(out.equals(c.expect)) << zgeo_test::u8(out.c_str());
  }
}

TEST(JoinPath, LongPathsAreKeptWhole) {
  GVector<GString> parts;
  const std::u16string long_part(800, u'p');
  ASSERT_EQ(parts.push_back(GString(long_part.c_str())), 0u);
  ASSERT_EQ(parts.push_back(GString(long_part.c_str())), 0u);
  GString out;
  join_path(out, parts);
  // 800 + 1 + 800: nothing is cut off, and joining sets no path limit of its own.
  EXPECT_EQ(out.length(), 1601u);
}
