/*
 * Checks a string of 16-bit units that has two kinds of empty: no storage at all, where c_str() is
 * null, and a stored terminator alone. The tests cover building from narrow, wide and UTF-8 text,
 * conversion back, appending, copying and moving. Failure shows up as missing storage or an
 * unchanged old text, so many checks look at c_str() as well as the contents. The last tests make
 * allocations fail and follow the storage address through moves.
 */
#include "zgeo/ustring.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/FailingNew.h"
#include "support/AssertionCapture.h"

using zgeo::ustring;

namespace {

// The units of a string including its terminator; "none" without storage.
std::u16string units_of(const ustring& s) {
  // Cannot be confused with a real text "none", which would come back with its terminator and be
  // one unit longer.
  if (!s.c_str()) return u"none";
  // The explicit count keeps zeros inside the text, where a plain pointer would stop at the first.
  return std::u16string(s.c_str(), s.length() + 1);
}

struct Made {
  const char* name;
  ustring text;
  std::u16string units;  // with the terminator; u"none" without storage
  uint32_t length;
  bool empty;
};

}  // namespace

TEST(Ustring, ConstructorsGiveTheirUnits) {
  // Two bytes above 0x7F, which must widen with their sign: 0xE9 becomes 0xFFE9, not 0x00E9.
  const char narrow_hi[] = {'a', static_cast<char>(0xE9), static_cast<char>(0x80), 0};
  // Has no terminator of its own. With a count of 3 the c must be left out and a terminator added
  // after the b.
  const char16_t with_zero[] = {u'a', 0, u'b', u'c'};
  // Expected units are given with a count because they contain zeros. Length counts units, not
  // characters: a followed by U+1F600 is 3, since that character takes a surrogate pair. A value
  // beyond U+10FFFF becomes one U+FFFD.
  const Made cases[] = {
      {"default", ustring(), u"none", 0, true},
      {"null narrow", ustring(static_cast<const char*>(nullptr)), u"none", 0, true},
      {"empty narrow", ustring(""), std::u16string(1, 0), 0, true},
      {"narrow", ustring("Ab1"), std::u16string(u"Ab1\0", 4), 3, false},
      {"narrow sign-extended", ustring(narrow_hi), std::u16string(u"a\uFFE9\uFF80\0", 4), 3, false},
      {"std::string ends at 0", ustring(std::string("ab\0cd", 5)), std::u16string(u"ab\0", 3), 2, false},
      {"null wide", ustring(static_cast<const char16_t*>(nullptr)), u"none", 0, true},
      {"wide", ustring(u"\u0416x"), std::u16string(u"\u0416x\0", 3), 2, false},
      {"wide counted keeps zeros", ustring(with_zero, 3), std::u16string(u"a\0b\0", 4), 3, false},
      {"wide counted 0", ustring(with_zero, 0), std::u16string(1, 0), 0, true},
      {"wide counted null", ustring(static_cast<const char16_t*>(nullptr), 3), u"none", 0, true},
      {"wchar_t pair", ustring(L"a\U0001F600"), std::u16string(u"a\U0001F600\0", 4), 3, false},
      {"wchar_t beyond U+10FFFF", ustring(std::wstring(1, static_cast<wchar_t>(0x110000)).c_str()),
       std::u16string(u"\uFFFD\0", 2), 1, false},
      {"null wchar_t", ustring(static_cast<const wchar_t*>(nullptr)), u"none", 0, true},
  };
  for (const Made& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(units_of(c.text), c.units);
    EXPECT_EQ(c.text.length(), c.length);
    EXPECT_EQ(c.text.empty(), c.empty);
  }
}

TEST(Ustring, EmptyNarrowTextHoldsTheTerminatorAndDiffersFromDefault) {
  const ustring empty("");
  ASSERT_NE(empty.c_str(), nullptr);
  EXPECT_EQ(empty.c_str()[0], 0);
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_TRUE(empty.empty());
  // Both have length 0 and report empty(), but equality still separates stored from missing text.
  EXPECT_NE(empty, ustring());
  EXPECT_EQ(ustring(), ustring());
  EXPECT_EQ(ustring("abc"), ustring(u"abc"));
  EXPECT_NE(ustring("abc"), ustring("abd"));
  EXPECT_NE(ustring("abc"), ustring("ab"));
}

TEST(Ustring, NarrowBytesSurviveTheRoundTrip) {
  const char byte_e9[] = {static_cast<char>(0xE9), 0};
  const ustring s(byte_e9);
  EXPECT_EQ(s[0], 0xFFE9);
  EXPECT_EQ(s.get_string(), std::string(byte_e9));
  std::string all;
  // Starts at 1 because a zero byte would end the text.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(ustring(all).get_string(), all);
  // get_string keeps the low byte of every unit, zeros included.
  const char16_t units[] = {u'\u0141', 0, u'z'};
  // U+0141 has the low byte 0x41, so it comes back as A; get_string() loses the upper half of wide
  // units.
  EXPECT_EQ(ustring(units, 3).get_string(), std::string("\x41\0z", 3));
  EXPECT_EQ(ustring().get_string(), "");
}

TEST(Ustring, IndexBeyondTheTerminatorIsReportedAndAnswersZero) {
  // Created before any indexing, so that the reports land in it.
  zgeo_test::AssertionCapture capture;
  const ustring s("ab");
  EXPECT_EQ(s[1], u'b');
  // The index equal to the length reads the terminator and is allowed; a text without storage
  // likewise answers 0 at index 0.
  EXPECT_EQ(s[2], 0);
  EXPECT_TRUE(capture.reports.empty());
  EXPECT_EQ(ustring()[0], 0);
  EXPECT_TRUE(capture.reports.empty());
  // One step further is an error: index 3 of a two-unit text and index 1 without storage still
  // answer 0, but each adds a report.
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(ustring()[1], 0);
  ASSERT_EQ(capture.reports.size(), 2u);
  EXPECT_EQ(capture.reports[0].file, "api/ustring");
}

TEST(Ustring, AppendAndConcatenate) {
  ustring s;
  s.append(u'x');
  EXPECT_EQ(units_of(s), std::u16string(u"x\0", 2));
  s.append(u'y');
  EXPECT_EQ(s, ustring("xy"));
  ustring cleared("abc");
  cleared.clear();
  // clear() gives up the storage, so the result equals ustring() and not ustring(""), and append()
  // has to start afresh.
  EXPECT_EQ(cleared.c_str(), nullptr);
  cleared.append(u'q');
  EXPECT_EQ(cleared, ustring("q"));

  ustring left("ab");
  left += ustring();
  EXPECT_EQ(left, ustring("ab"));
  ustring none;
  none += ustring("cd");
  EXPECT_EQ(none, ustring("cd"));
  ustring with_empty("ab");
  with_empty += ustring("");
  EXPECT_EQ(with_empty, ustring("ab"));
  // Source and target are one object, so its old units must stay readable until the doubled text
  // has been built.
  left += left;
  EXPECT_EQ(left, ustring("abab"));
  EXPECT_EQ(ustring("ab") + ustring("cd"), ustring("abcd"));
  EXPECT_EQ(ustring() + ustring(), ustring());
  // One operand with a stored terminator is enough to give the sum storage.
  EXPECT_EQ(ustring() + ustring(""), ustring(""));
}

TEST(Ustring, CopiesAreDeep) {
  ustring a("text");
  ustring b(a);
  EXPECT_NE(a.c_str(), b.c_str());
  a.append(u'!');
  EXPECT_EQ(b, ustring("text"));
  b = a;
  EXPECT_EQ(b, ustring("text!"));
  const ustring& itself = b;  // assignment to itself
  b = itself;
  EXPECT_EQ(b, ustring("text!"));
  b = ustring();
  // Assigning a text without storage drops the old units instead of leaving an empty text behind.
  EXPECT_EQ(b.c_str(), nullptr);
}

TEST(Ustring, Utf8RoundTrip) {
  const char text[] = "caf\xC3\xA9 \xD0\x96 \xF0\x9F\x98\x80";
  const ustring s = ustring::from_utf8(text);
  // Ten units: seven for the letters and spaces, two for the surrogate pair of U+1F600 and one
  // terminator.
  EXPECT_EQ(units_of(s), std::u16string(u"caf\u00E9 \u0416 \U0001F600\0", 10));
  EXPECT_EQ(s.to_utf8(), text);
  const ustring empty = ustring::from_utf8("");
  // Empty input does get storage, so a null c_str() after from_utf8() means null or malformed
  // input or a failed allocation, not an empty text.
  EXPECT_EQ(units_of(empty), std::u16string(1, 0));
  EXPECT_EQ(empty.to_utf8(), "");
  EXPECT_EQ(ustring().to_utf8(), "");
  // A lone surrogate is encoded by itself.
  EXPECT_EQ(ustring(u"\xD800").to_utf8(), "\xED\xA0\x80");
  // The narrow constructor would mangle UTF-8.
  EXPECT_EQ(units_of(ustring("\xC3\xA9")), std::u16string(u"\uFFC3\uFFA9\0", 3));
}

TEST(Ustring, MalformedUtf8GivesNoStorage) {
  // A single bad sequence rejects the whole text; the valid "caf" in front of the cut one is not
  // kept.
  const char* const cases[] = {
      nullptr,
      "caf\xC3",         // cut sequence
      "\xC0\x80",        // overlong form of 0
      "a\x80z",          // stray continuation byte
      "\xE2\x82",        // cut three-byte sequence
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c ? c : "null");
    EXPECT_EQ(ustring::from_utf8(c).c_str(), nullptr);
  }
}

TEST(Ustring, FailedAllocationsLeaveNoStorageOrTheOldText) {
  {
    // Every allocation in this scope fails. Even three units need one, so each way of building
    // ends without storage and lets no exception out.
    zgeo_test::ScopedFailingNew fail(0);
    const ustring narrow("abc");
    const ustring wide(u"abc");
    const ustring counted(u"abc", 3);
    const ustring code_points(L"abc");
    const ustring utf8 = ustring::from_utf8("abc");
    for (const ustring* s : {&narrow, &wide, &counted, &code_points, &utf8}) EXPECT_EQ(s->c_str(), nullptr);
  }
  ustring s("ab");
  // At 24 letters this exceeds the inline buffer of the common std::string implementations, so the
  // two conversions below must allocate, and they answer with an empty string when that fails.
  const ustring other("cdefghijklmnopqrstuvwxyz");
  {
    zgeo_test::ScopedFailingNew fail(0);
    // Append, single-unit append and assignment all fail in turn, and each must leave s as it was.
    s += other;
    s.append(u'z');
    s = other;
    const ustring copy(other);
    EXPECT_EQ(copy.c_str(), nullptr);
    EXPECT_EQ(other.get_string(), "");
    EXPECT_EQ(other.to_utf8(), "");
  }
  // Compared after the scope has closed, because the expected text needs an allocation itself.
  EXPECT_EQ(s, ustring("ab"));
}

TEST(Ustring, MovesHandOverTheStorage) {
  ustring a("moved text");
  // Taken before the move; finding the same address afterwards proves that the units were handed
  // over and not copied.
  const char16_t* units = a.c_str();
  ustring b(std::move(a));
  EXPECT_EQ(b.c_str(), units);
  EXPECT_EQ(b, ustring("moved text"));
  ustring c;
  c = std::move(b);
  EXPECT_EQ(c.c_str(), units);
}
