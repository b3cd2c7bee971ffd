/*
 * Checks the conversion between UTF-16 engine paths and UTF-8 OS names in both directions.
 * to_os_path also turns backslashes into slashes and replaces its output, while append_os_name
 * adds to it.
 */
#include "common/files/OsPath.h"

#include <gtest/gtest.h>

#include <string>

using namespace zcore;

TEST(OsPath, EngineToOs) {
  struct Case {
    const char16_t* path;
    std::string os;
  };
  const Case cases[] = {
      {u"plain/name.cdt", "plain/name.cdt"},
      {u"root\\b\\2\\1a2b.cdt", "root/b/2/1a2b.cdt"},
      {u"caf\u00e9", "caf\xC3\xA9"},
      {u"\U0001F5FA", "\xF0\x9F\x97\xBA"},
      {u"lone\xD800x", "lone\xED\xA0\x80x"},  // encoded by itself
      {u"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_TRUE(to_os_path(c.path, out));
    EXPECT_EQ(out, c.os);
  }
  // Even on failure the old text must go: a null path leaves the output empty.
  std::string out = "stale";
  EXPECT_FALSE(to_os_path(nullptr, out));
  EXPECT_EQ(out, "");
}

TEST(OsPath, OsNameToEngine) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  // Malformed input never fails: each bad byte here becomes one U+FFFD, so C0 AF yields two.
  const Case cases[] = {
      {"font.ttf", u"font.ttf"},
      {"caf\xC3\xA9", u"caf\u00e9"},
      {"\xF0\x9F\x97\xBA", u"\U0001F5FA"},
      {"lone\xED\xA0\x80x", u"lone\xD800x"},  // round trip of to_os_path
      {"bad\xFFz", u"bad\uFFFDz"},
      {"cut\xC3", u"cut\uFFFD"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong
      {"", u""},
  };
  for (const Case& c : cases) {
    std::u16string out = u"<";
    append_os_name(c.name, out);
    EXPECT_EQ(out, u"<" + c.text) << c.name;
  }
}
