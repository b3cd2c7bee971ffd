/*
 * Checks a store of key=value settings: parsing it from disk, reading text and numbers, replacing
 * and removing entries. The parsing cases are table driven. Each writes its bytes into a temporary
 * directory, loads them into a new object and compares the result code, the entry count and the
 * values. The failing cases share one rule: load stops at the first bad line and keeps what it
 * stored before it. Later tests refuse chosen allocations, or switch on key ownership and watch
 * owned_keys beside the entries.
 */
#include "common/resources/SettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/containers/HashString.h"
#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_test::TempDir;

namespace {

// The iterators cover the full length of the text, so NUL bytes inside a case reach the file too.
std::string write_text(const TempDir& dir, const std::string& text) {
  dir.write("settings.txt", std::vector<uint8_t>(text.begin(), text.end()));
  return dir.path("settings.txt");
}

// The stored list must name every entry the file yields, because its length is compared with
// size(). The absent keys show which lines were skipped or never reached.
struct LoadCase {
  const char* name;
  std::string text;
  uint32_t result;
  std::vector<std::pair<const char*, std::u16string>> stored;
  std::vector<const char*> absent;
};

// The count includes "k=" but not the line end, and must be at least 2 or the subtraction wraps.
// line_of(1023) holds 1021 times 'v' and still loads; one byte more is answered as kNoLineEnd.
std::string line_of(size_t bytes) { return "k=" + std::string(bytes - 2, 'v'); }

}  // namespace

TEST(SettingsFile, LoadResults) {
  // Lines of fewer than two bytes are skipped, so "=" alone is harmless while "=x" ends the load
  // with kNoEquals. A NUL at the start of a line has its own code; one further in is answered like
  // a missing line end.
  const std::vector<LoadCase> cases = {
      {"plain", "a=1\nname=Berlin\n", SettingsFile::kLoaded, {{"a", u"1"}, {"name", u"Berlin"}}, {}},
      {"second equals sign belongs to the value", "a=b=c\n", SettingsFile::kLoaded, {{"a", u"b=c"}}, {}},
      {"CR before LF is dropped", "a=1\r\nb=2\n", SettingsFile::kLoaded, {{"a", u"1"}, {"b", u"2"}}, {}},
      {"no blanks are trimmed", " a = 1 \n", SettingsFile::kLoaded, {{" a ", u" 1 "}}, {"a"}},
      {"empty value", "a=\n", SettingsFile::kLoaded, {{"a", u""}}, {}},
      {"UTF-8 value", "street=Stra\xc3\x9f" "e\n", SettingsFile::kLoaded, {{"street", u"Stra\u00dfe"}}, {}},
      {"comment with '=' is skipped", "#a=1\nb=2\n", SettingsFile::kLoaded, {{"b", u"2"}}, {"a", "#a"}},
      {"short lines are skipped", "x\n\n\r\n=\nb=2\n", SettingsFile::kLoaded, {{"b", u"2"}}, {"x"}},
      {"a later value wins", "a=1\na=2\n", SettingsFile::kLoaded, {{"a", u"2"}}, {}},
      {"empty file", "", SettingsFile::kLoaded, {}, {"a"}},
      {"longest line", line_of(1023) + "\nb=2\n", SettingsFile::kLoaded,
       {{"k", std::u16string(1021, u'v')}, {"b", u"2"}}, {}},
      {"line begins with NUL", "a=1\n" + std::string(1, '\0') + "b=2\nc=3\n", SettingsFile::kNulLine,
       {{"a", u"1"}}, {"b", "c"}},
      {"NUL inside a line", "a=1\nb" + std::string(1, '\0') + "=2\nc=3\n", SettingsFile::kNoLineEnd,
       {{"a", u"1"}}, {"b", "c"}},
      {"last line without line end", "a=1\nb=2", SettingsFile::kNoLineEnd, {{"a", u"1"}}, {"b"}},
      {"line of 1024 bytes", "a=1\n" + line_of(1024) + "\nc=3\n", SettingsFile::kNoLineEnd, {{"a", u"1"}},
       {"k", "c"}},
      {"line without '='", "a=1\nnothing here\nc=3\n", SettingsFile::kNoEquals, {{"a", u"1"}}, {"c"}},
      {"line begins with '='", "a=1\n=x\nc=3\n", SettingsFile::kNoEquals, {{"a", u"1"}}, {"c"}},
      {"value not UTF-8", "a=1\nb=\xff\nc=3\n", SettingsFile::kBadValue, {{"a", u"1"}}, {"b", "c"}},
      {"value cut inside a sequence", "a=1\nb=\xe2\x82\nc=3\n", SettingsFile::kBadValue, {{"a", u"1"}},
       {"b", "c"}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory and object for each case keep entries of one case out of the next one's
    // count.
    TempDir dir;
    SettingsFile settings;
    EXPECT_EQ(settings.load(write_text(dir, c.text).c_str()), c.result);
    EXPECT_EQ(settings.size(), c.stored.size());
    for (const auto& [key, value] : c.stored) {
      // Ends the test on a missing key, since the next line dereferences the result.
      ASSERT_NE(settings.find(key), nullptr) << key;
      EXPECT_EQ(std::u16string(settings.find(key)->c_str()), value) << key;
    }
    for (const char* key : c.absent) EXPECT_EQ(settings.find(key), nullptr) << key;
  }
}

TEST(SettingsFile, MissingFileCannotBeOpened) {
  TempDir dir;
  SettingsFile settings;
  EXPECT_EQ(settings.load(dir.path("absent.txt").c_str()), SettingsFile::kCannotOpen);
}

TEST(SettingsFile, MissingMemory) {
  TempDir dir;
  const std::string path = write_text(dir, "a=1\nb=2\n");
  zgeo_test::AssertionCapture capture;
  {
    SettingsFile settings;
    // The first argument counts the allocations let through, the second those refused after them.
    ScopedAllocFailure fail(0, 1);  // the line buffer
    EXPECT_EQ(settings.load(path.c_str()), SettingsFile::kNoLineBuffer);
    EXPECT_EQ(settings.size(), 0u);
  }
  {
    SettingsFile settings;
    // The line buffer is granted and the next request fails. A conversion without memory gives the
    // same code as a value that is not UTF-8.
    ScopedAllocFailure fail(1, 1);  // the first value's conversion
    EXPECT_EQ(settings.load(path.c_str()), SettingsFile::kBadValue);
    EXPECT_EQ(settings.find("a"), nullptr);
  }
}

TEST(SettingsFile, ConstructorLoadsAndKeepsEntriesBeforeAFailure) {
  TempDir dir;
  // A constructor returns no result code, so the getters must show where parsing stopped: "a" is
  // stored, "broken" has no '=', and "c" is never read.
  SettingsFile settings(write_text(dir, "a=1\nbroken\nc=3\n").c_str(), false);
  EXPECT_EQ(std::u16string(settings.get_string("a", u"none")), u"1");
  EXPECT_EQ(std::u16string(settings.get_string("c", u"none")), u"none");
}

TEST(SettingsFile, NumberGetters) {
  TempDir dir;
  SettingsFile settings(write_text(dir,
                                   "n=42\nmixed=12abc\nword=abc\nblank= 7\nminus=-1\nhex=0x10\n"
                                   "octal=010\nnegative=-5\nempty=\n")
                            .c_str(),
                        false);
  struct NumberCase {
    const char* key;
    uint32_t as_unsigned;
    int32_t as_signed;
  };
  // The signed getter takes the base from the prefix, so "0x10" is 16 and "010" is 8, while the
  // unsigned one reads decimal. Negative text wraps there: -5 becomes 2^32 - 5, or 0xFFFFFFFB. The
  // fallbacks 99 and -99 occur in no entry, so seeing one proves that no number was read.
  const NumberCase cases[] = {
      {"n", 42, 42},
      {"mixed", 12, 12},
      {"word", 99, -99},
      {"blank", 7, 7},
      {"minus", 0xFFFFFFFFu, -1},
      {"hex", 0, 16},  // "%lu" reads the leading 0 only
      {"octal", 10, 8},
      {"negative", 0xFFFFFFFBu, -5},
      {"empty", 99, -99},
      {"absent", 99, -99},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(settings.get_unsigned(c.key, 99), c.as_unsigned);
    EXPECT_EQ(settings.get_signed(c.key, -99), c.as_signed);
  }
}

TEST(SettingsFile, SetReplacesAndRemovesWithOwnedKeys) {
  // A null path loads nothing; the flag makes set record its own copies of the keys.
  SettingsFile settings(nullptr, true);
  settings.set("zoom", u"12");
  settings.set("zoom", u"13");
  settings.set("online", u"1");
  ASSERT_EQ(settings.owned_keys().size(), 2u);
  EXPECT_STREQ(settings.owned_keys()[0], "zoom");
  EXPECT_STREQ(settings.owned_keys()[1], "online");
  EXPECT_EQ(settings.get_unsigned("zoom", 0), 13u);

  // A null value removes the entry together with its key copy, and "online" moves up to index 0.
  settings.set("zoom", nullptr);
  EXPECT_EQ(settings.find("zoom"), nullptr);
  EXPECT_EQ(settings.size(), 1u);
  ASSERT_EQ(settings.owned_keys().size(), 1u);
  EXPECT_STREQ(settings.owned_keys()[0], "online");

  settings.set("never stored", nullptr);  // removing an absent key changes nothing
  EXPECT_EQ(settings.size(), 1u);
}

TEST(SettingsFile, SetCopiesTheValue) {
  SettingsFile settings;
  char16_t text[] = u"abc";
  settings.set("k", text);
  // Had set kept the pointer, the entry would now read "xbc".
  text[0] = u'x';
  EXPECT_EQ(std::u16string(settings.get_string("k", nullptr)), u"abc");
  EXPECT_TRUE(settings.owned_keys().empty());
}

TEST(SettingsFile, KeysOfEqualHashShareOneEntry) {
  // Entries are told apart by hash alone. This states the premise, so a changed hash function
  // stops the test here.
  ASSERT_EQ(hashString("Ab"), hashString("BR"));
  SettingsFile settings(nullptr, true);
  settings.set("Ab", u"1");
  settings.set("BR", u"2");
  EXPECT_EQ(settings.size(), 1u);
  EXPECT_EQ(std::u16string(settings.get_string("Ab", nullptr)), u"2");
  ASSERT_EQ(settings.owned_keys().size(), 1u);  // "BR" was not new
  // Removes the entry that "Ab" also finds, but the recorded key text is "Ab", which differs from
  // "BR", so that copy stays.
  settings.set("BR", nullptr);
  EXPECT_EQ(settings.find("Ab"), nullptr);
  EXPECT_EQ(settings.owned_keys().size(), 1u);  // only an exact text frees a copy
}
