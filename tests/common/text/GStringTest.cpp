/*
 * Checks a UTF-16 string whose copies share one body until one of them writes. A string may have
 * no value, a value without a buffer, or a value with text, and the tests use has_value, data and
 * length to tell these states apart without changing them. c_str does change them, since it
 * creates an empty buffer where none exists. Handing out or attaching a raw buffer makes the value
 * unshareable, so later copies duplicate the text. The last group refuses allocations and checks
 * which state each operation leaves behind.
 */
#include "common/text/GString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "common/text/WideString.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::u8;

namespace {

// Reads data() and not c_str(), which would give a string without a buffer an empty one and so
// alter the state under test. The marker text keeps a missing buffer distinct from an empty text.
std::string text_of(const GString& s) { return u8(s.data() ? s.data() : u"<no buffer>"); }

// A heap buffer from the engine's allocator, as attach expects.
char16_t* engine_copy(const char16_t* text) { return wide_dup(text); }

}  // namespace

TEST(GString, DefaultHasNoValueUntilCStr) {
  GString s;
  EXPECT_FALSE(s.has_value());
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.data(), nullptr);
  // This call creates the buffer; its capacity of 1 is the terminator alone.
  EXPECT_EQ(std::u16string(s.c_str()), u"");
  EXPECT_TRUE(s.has_value());
  EXPECT_EQ(s.capacity(), 1u);
  EXPECT_NE(s.data(), nullptr);
}

TEST(GString, ConstructorsCopyTheText) {
  const char16_t text[] = u"Ring\u00F6";
  GString a(text);
  EXPECT_NE(a.data(), text);
  EXPECT_EQ(std::u16string(a.c_str()), text);
  EXPECT_EQ(a.length(), 5u);
  // Capacity counts the terminator: five units need six.
  EXPECT_EQ(a.capacity(), 6u);

  // The literal is split because "\xDFe" would be read as one longer hex escape.
  GString latin("Stra\xDF" "e");  // each byte widens as Latin-1
  EXPECT_EQ(std::u16string(latin.c_str()), u"Stra\u00DFe");
  EXPECT_EQ(latin.capacity(), 7u);

  GString part(u"abcdef", 3);
  EXPECT_EQ(std::u16string(part.c_str()), u"abc");
  EXPECT_EQ(part.capacity(), 4u);

  // A length of zero still gives a value, unlike the null pointers below.
  GString none(u"abc", 0);
  EXPECT_TRUE(none.has_value());
  EXPECT_EQ(none.length(), 0u);
  EXPECT_EQ(none.capacity(), 1u);

  // The casts pick the overload; a bare nullptr would fit both pointer types.
  EXPECT_FALSE(GString(static_cast<const char16_t*>(nullptr)).has_value());
  EXPECT_FALSE(GString(static_cast<const char*>(nullptr)).has_value());
}

TEST(GString, CopiesShareUntilAWrite) {
  GString a(u"Lindenallee");
  GString b(a);
  EXPECT_TRUE(a.shares_value_with(b));
  EXPECT_TRUE(a.is_shared());
  GString c;
  c = a;
  EXPECT_EQ(c.data(), a.data());

  // The append moves b to a body of its own first, so a and c go on sharing the old one.
  b.append(u" 3");
  EXPECT_FALSE(b.shares_value_with(a));
  EXPECT_EQ(text_of(a), "Lindenallee");
  EXPECT_EQ(text_of(b), "Lindenallee 3");
  EXPECT_TRUE(a.shares_value_with(c));

  // Emptying gives c a new body and leaves the shared text alone. With b and c gone, a is the only
  // holder.
  c.set_empty();
  EXPECT_EQ(text_of(a), "Lindenallee");
  EXPECT_FALSE(a.is_shared());
  EXPECT_EQ(c.length(), 0u);
  EXPECT_EQ(c.capacity(), 1u);
}

TEST(GString, AssignmentRules) {
  GString a(u"x");
  const char16_t* body = a.data();
  const GString& same = a;
  a = same;  // self-assignment changes nothing
  EXPECT_EQ(a.data(), body);
  EXPECT_FALSE(a.is_shared());

  GString none;
  // Assigning a string without a value drops the old one, and the source does not gain a value by
  // being read.
  a = none;
  EXPECT_FALSE(a.has_value());
  EXPECT_FALSE(none.has_value());

  GString b(u"same");
  GString c(b);
  b = u"same";  // a text is always copied into a new body
  EXPECT_FALSE(b.shares_value_with(c));
  EXPECT_EQ(text_of(b), "same");

  GString d(u"Bahnhofstrasse");
  // The source lies inside the body being replaced, so the text must be copied before that body is
  // released. Seven units skip "Bahnhof".
  d = d.c_str() + 7;  // from the string's own old text
  EXPECT_EQ(text_of(d), "strasse");

  d = static_cast<const char16_t*>(nullptr);
  EXPECT_FALSE(d.has_value());
}

TEST(GString, ClearDropsOnlyThisReference) {
  GString a(u"abc");
  GString b(a);
  // The body survives as long as b holds it, and b then counts as unshared.
  a.clear();
  EXPECT_FALSE(a.has_value());
  EXPECT_EQ(text_of(b), "abc");
  EXPECT_FALSE(b.is_shared());
}

TEST(GString, Equals) {
  GString none;
  // No value differs from an empty text, and asking must not create one.
  EXPECT_FALSE(none.equals(u""));
  EXPECT_FALSE(none.has_value());
  GString a(u"Weg");
  EXPECT_TRUE(a.equals(u"Weg"));
  EXPECT_TRUE(a.equals(a.data()));
  // A prefix in either direction is not equal, so the comparison has to reach both terminators.
  EXPECT_FALSE(a.equals(u"We"));
  EXPECT_FALSE(a.equals(u"Wege"));
  EXPECT_FALSE(a.equals(nullptr));
  GString empty(u"");
  EXPECT_TRUE(empty.equals(u""));
}

TEST(GString, Substr) {
  GString s(u"Hauptstrasse");
  // Units 5 to 11 are "strasse"; seven units and a terminator make the capacity 8.
  GString part = s.substr(5, 7);
  EXPECT_EQ(text_of(part), "strasse");
  EXPECT_EQ(part.capacity(), 8u);
  EXPECT_EQ(text_of(s.substr(0, 0)), "");
  // Kept within the text.
  EXPECT_EQ(text_of(s.substr(10, 100)), "se");
  // A start beyond the twelve units gives an empty text, whereas a source without a value gives a
  // result without one.
  EXPECT_EQ(text_of(s.substr(50, 2)), "");
  GString none;
  EXPECT_FALSE(none.substr(0, 3).has_value());
}

TEST(GString, AppendGrowsToTheExactSize) {
  GString s;
  s.append(static_cast<const char16_t*>(nullptr));
  EXPECT_FALSE(s.has_value());  // null text changes nothing
  s.append(u"ab");
  // There is no spare room after growth: 2, 5 and 6 units give capacities 3, 6 and 7.
  EXPECT_EQ(s.capacity(), 3u);
  s.append(u"cde");
  EXPECT_EQ(s.capacity(), 6u);
  s.append(u'f');
  EXPECT_EQ(s.capacity(), 7u);
  EXPECT_EQ(text_of(s), "abcdef");
  s.append(GString());
  EXPECT_EQ(text_of(s), "abcdef");
  s.append(GString(u"g"));
  EXPECT_EQ(text_of(s), "abcdefg");

  GString empty;
  // Appending a string gives the target a value even if both sides had none, while the null
  // pointer above left it without one.
  empty.append(GString());
  EXPECT_TRUE(empty.has_value());
  EXPECT_EQ(empty.length(), 0u);
}

TEST(GString, AppendOfItsOwnText) {
  GString s(u"abc");
  // Source and target are the same body, so the old text must stay readable until it has been
  // copied.
  s.append(s);
  EXPECT_EQ(text_of(s), "abcabc");
  s.append(s.c_str() + 4);  // a suffix of its own buffer
  EXPECT_EQ(text_of(s), "abcabcbc");
  GString big(u"0123456789");
  // Six doublings take 10 units to 640, and the last ten, from 630 on, must still be the original
  // digits.
  for (int i = 0; i < 6; ++i) big.append(big.c_str());
  EXPECT_EQ(big.length(), 640u);
  EXPECT_EQ(big.substr(630, 10).equals(u"0123456789"), true);
}

TEST(GString, PlusAndSpaceHelpers) {
  GString a(u"Am ");
  GString b(u"Markt");
  GString c = a + b;
  EXPECT_EQ(text_of(c), "Am Markt");
  EXPECT_EQ(text_of(a), "Am ");
  EXPECT_EQ(text_of(a + GString()), "Am ");

  struct Case {
    const char16_t* in;
    const char* blank_out;
    const char* tabs_out;
  };
  // Only spaces count as blank for blank_to_empty, so " \t \t" passes through it unchanged.
  // tabs_to_commas empties a text made of spaces and tabs alone, and otherwise turns each tab into
  // its own comma, also at the end.
  const Case cases[] = {
      {u"   ", "", ""},
      {u" a ", " a ", " a "},
      {u"", "", ""},
      {u"a\tb", "a\tb", "a,b"},
      {u" \t \t", " \t \t", ""},
      {u"\t\t", "\t\t", ""},
      {u"a\t\tb\t", "a\t\tb\t", "a,,b,"},
  };
  for (const Case& k : cases) {
    // Both helpers edit in place, so each gets its own string.
    GString s(k.in);
    blank_to_empty(s);
    EXPECT_EQ(text_of(s), k.blank_out) << u8(k.in);
    GString t(k.in);
    tabs_to_commas(t);
    EXPECT_EQ(text_of(t), k.tabs_out) << u8(k.in);
    // Replacing tabs leaves the string unshareable, as get_buffer does. "a\tb" must therefore
    // answer false, while a text without tabs or one that was emptied stays shareable.
    EXPECT_EQ(t.is_shareable(), wide_find(k.in, u'\t') < 0 || std::string(k.tabs_out).empty()) << u8(k.in);
  }
  GString none;
  blank_to_empty(none);
  EXPECT_TRUE(none.has_value());
  EXPECT_EQ(none.capacity(), 1u);
}

TEST(GString, Format) {
  GString s(u"old");
  GString shared(s);
  // The result counts units without the terminator, hence 9 here and a capacity of 10. The text
  // shared with the second string must not be overwritten.
  EXPECT_EQ(s.format(u"%ls %d/%lx", u"Qnr", 12, 0x1Fu), 9);
  EXPECT_EQ(text_of(s), "Qnr 12/1f");
  EXPECT_EQ(text_of(shared), "old");
  EXPECT_EQ(s.capacity(), 10u);
}

TEST(GString, FormatFillsAtMost511Units) {
  GString s;
  // The longest result that fits: 511 units and a terminator fill a capacity of 512.
  const std::u16string fits(511, u'x');
  EXPECT_EQ(s.format(u"%ls", fits.c_str()), 511);
  EXPECT_EQ(s.length(), 511u);
  EXPECT_EQ(s.capacity(), 512u);
  const std::u16string over(600, u'y');
  // A longer result answers -1 but still leaves the first 511 units in the string, so a caller
  // that ignores the answer works with cut text.
  EXPECT_EQ(s.format(u"%ls", over.c_str()), -1);
  EXPECT_EQ(s.length(), 511u);
  EXPECT_EQ(s.data()[510], u'y');
  EXPECT_EQ(s.format(u"%510d", 7), 510);
}

TEST(GString, GetBufferMakesTheValueUnshareable) {
  GString a(u"Feldweg");
  GString before(a);
  char16_t* buffer = a.get_buffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_FALSE(a.is_shareable());
  EXPECT_FALSE(a.shares_value_with(before));  // made private first
  EXPECT_EQ(text_of(before), "Feldweg");

  // Copying an unshareable value duplicates the text, and the duplicate is shareable again.
  GString copy(a);
  GString assigned;
  assigned = a;
  EXPECT_FALSE(copy.shares_value_with(a));
  EXPECT_FALSE(assigned.shares_value_with(a));
  EXPECT_TRUE(copy.is_shareable());
  // Writes past the string's own methods. Any copy still sharing the body would change with it.
  buffer[0] = u'W';
  EXPECT_EQ(text_of(a), "Weldweg");
  EXPECT_EQ(text_of(copy), "Feldweg");
  EXPECT_EQ(text_of(assigned), "Feldweg");
  // Still unshareable after a later write.
  a.append(u"!");
  GString later(a);
  EXPECT_FALSE(later.shares_value_with(a));

  GString none;
  // Without a value the caller still gets a writable, terminated buffer.
  char16_t* empty = none.get_buffer();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], u'\0');
  EXPECT_FALSE(none.is_shareable());
}

TEST(GString, AttachTakesTheBufferWithoutCopy) {
  char16_t* buffer = engine_copy(u"Kanal");
  GString s;
  // The string owns the buffer from here on, so the test does not free it. The capacity follows
  // from the text: five units and the terminator.
  s.attach(buffer);
  EXPECT_EQ(s.data(), buffer);
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_FALSE(s.is_shareable());
  GString copy(s);
  EXPECT_NE(copy.data(), buffer);
  EXPECT_EQ(text_of(copy), "Kanal");
}

TEST(GString, TakeBufferHandsTheTextOver) {
  GString a(u"Ufer");
  GString b(a);
  // The caller owns the returned buffer and must give it back with mem_free. The string keeps a
  // value but no buffer, so its length is 0.
  char16_t* text = a.take_buffer();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Ufer");
  EXPECT_NE(text, b.data());  // a shared value is copied first
  EXPECT_EQ(text_of(b), "Ufer");
  EXPECT_TRUE(a.has_value());
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.length(), 0u);
  mem_free(&text);

  GString none;
  // Even an empty result is a real allocation that has to be freed.
  char16_t* empty = none.take_buffer();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], u'\0');
  mem_free(&empty);
}

TEST(GString, CopyNarrow) {
  GVector<char> out;
  // Each unit keeps only its low byte: U+0141 becomes 0x41, which is 'A', and U+00E9 becomes 0xE9.
  // The size of 4 includes the terminator.
  ASSERT_EQ(GString(u"A\u0141\u00E9").copy_narrow(out), kOk);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(std::memcmp(out.data(), "AA\xE9", 4), 0);

  // The vector still holds four bytes; the new text replaces them and is not appended.
  ASSERT_EQ(GString().copy_narrow(out), kOk);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], '\0');

  GVector<char> roomy;
  ASSERT_EQ(roomy.reserve(64), 0u);
  // Remembered to prove that the reserved block is reused and not replaced.
  const char* block = roomy.data();
  ASSERT_EQ(GString(u"abc").copy_narrow(roomy), kOk);
  EXPECT_EQ(roomy.data(), block);  // no growth needed
  EXPECT_EQ(roomy.capacity(), 64u);
  EXPECT_STREQ(roomy.data(), "abc");
}

TEST(GString, ToNarrow) {
  GString a(u"Gasse \u00E4");
  EXPECT_STREQ(a.to_narrow(), "Gasse \xE4");
  EXPECT_STREQ(GString().to_narrow(), "");
}

TEST(GString, ToNarrowBufferBelongsToTheCallingThread) {
  // The temporary string dies with this statement, yet the pointer stays usable because the buffer
  // belongs to the thread and not to the string.
  const char* mine = GString(u"first").to_narrow();
  std::atomic<bool> other_ok{true};
  std::thread other([&] {
    for (int i = 0; i < 100; ++i) {
      GString s;
      s.format(u"other %d", i);
      const char* p = s.to_narrow();
      // The null test comes first, since building a std::string from null is undefined. The
      // outcome goes through an atomic flag that is checked after the join.
      if (!p || std::string(p) != "other " + std::to_string(i)) other_ok = false;
    }
  });
  other.join();
  EXPECT_TRUE(other_ok);
  EXPECT_STREQ(mine, "first");  // another thread's calls leave it alone
}

TEST(GString, NarrowCopy) {
  NarrowCopy c = GString::narrow_copy(u"N\u00F8rre \u0141");
  ASSERT_NE(c.get(), nullptr);
  EXPECT_STREQ(c.get(), "N\xF8rre A");
  EXPECT_EQ(GString::narrow_copy(nullptr).get(), nullptr);

  // Well beyond the 511 units of format, which shows that this copy has no such limit.
  const std::u16string longer(3000, u'q');
  NarrowCopy l = GString::narrow_copy(longer.c_str());
  EXPECT_EQ(std::strlen(l.get()), 3000u);

  NarrowCopy n("plain");
  EXPECT_STREQ(n.get(), "plain");
  EXPECT_EQ(NarrowCopy(nullptr).get(), nullptr);
  // Release passes ownership to the caller, who frees with std::free, not with mem_free as for
  // take_buffer.
  char* owned = n.release();
  EXPECT_EQ(n.get(), nullptr);
  EXPECT_STREQ(owned, "plain");
  std::free(owned);
  NarrowCopy moved = std::move(c);
  EXPECT_STREQ(moved.get(), "N\xF8rre A");
  EXPECT_EQ(c.get(), nullptr);
}

TEST(GString, StringsSurviveVectorRelocation) {
  GVector<GString> v;
  GString keep(u"kept");
  // Odd entries share the body of keep and even ones own theirs, so growing the vector must
  // preserve both kinds of reference.
  for (int i = 0; i < 50; ++i) {
    if (i % 2)
      ASSERT_EQ(v.push_back(keep), 0u);
    else {
      GString s;
      s.format(u"n%d", i);
      ASSERT_EQ(v.push_back(s), 0u);
    }
  }
  EXPECT_TRUE(keep.shares_value_with(v[1]));
  EXPECT_EQ(text_of(v[48]), "n48");
  // Old index 25 becomes the first; it is odd and so reads "kept".
  v.erase(0, 25);
  EXPECT_EQ(text_of(v[0]), "kept");
  v.clear();
  EXPECT_FALSE(keep.is_shared());
}

// Allocation failures never leave a half-written body.
class GStringAllocFailure : public testing::Test {
 protected:
  // As a fixture member it outlives the strings local to each test, including their destructors.
  AssertionCapture capture;
};

TEST_F(GStringAllocFailure, ConstructorLeavesABodyWithoutBuffer) {
  ScopedAllocFailure fail(0, 1);
  GString s(u"abc");
  EXPECT_TRUE(s.has_value());
  EXPECT_EQ(s.data(), nullptr);
  EXPECT_EQ(s.length(), 0u);
  // A value whose buffer is missing is not equal even to an empty text.
  EXPECT_FALSE(s.equals(u""));
  EXPECT_EQ(std::u16string(s.c_str()), u"");  // tries again, and succeeds
  EXPECT_EQ(s.capacity(), 1u);
}

TEST_F(GStringAllocFailure, SetEmptyRetriesOnTheNextCStr) {
  GString s;
  {
    ScopedAllocFailure fail(0, 1);
    s.set_empty();
    EXPECT_TRUE(s.has_value());
    EXPECT_EQ(s.data(), nullptr);
    // c_str never answers null, even while memory is refused.
    ScopedAllocFailure all(0);
    // The answer cannot come from the string's own buffer, because data() is still null
    // afterwards.
    EXPECT_EQ(std::u16string(s.c_str()), u"");
    EXPECT_EQ(s.data(), nullptr);
  }
  EXPECT_NE(s.c_str(), nullptr);
  EXPECT_NE(s.data(), nullptr);
  EXPECT_EQ(s.capacity(), 1u);
}

TEST_F(GStringAllocFailure, AppendKeepsTheOldText) {
  GString s(u"Dorf");
  {
    // A refused growth must leave both text and capacity as they were: four units and the
    // terminator.
    ScopedAllocFailure fail(0, 1);
    s.append(u"strasse");
  }
  EXPECT_EQ(text_of(s), "Dorf");
  EXPECT_EQ(s.capacity(), 5u);

  GString shared(s);
  {
    ScopedAllocFailure fail(0, 1);  // the private copy cannot be made
    shared.append(u"!");
  }
  EXPECT_EQ(text_of(shared), "Dorf");
  EXPECT_EQ(text_of(s), "Dorf");
  // The failed write did not detach the string; it still shares the old body.
  EXPECT_TRUE(shared.shares_value_with(s));
}

TEST_F(GStringAllocFailure, CopyOfUnshareableValueWithoutMemory) {
  GString a(u"locked");
  // Called only to make the value unshareable, so that the copy below has to allocate.
  a.get_buffer();
  ScopedAllocFailure fail(0, 1);
  GString b(a);
  EXPECT_TRUE(b.has_value());
  // Without memory the copy ends up without text; it must not fall back to sharing the locked
  // body.
  EXPECT_FALSE(b.shares_value_with(a));
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(text_of(a), "locked");
}

TEST_F(GStringAllocFailure, WritersAnswerTheirFailures) {
  GString s(u"x");
  {
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(s.format(u"%d", 5), -1);
    // Unlike append, a failed format does not keep the old text.
    EXPECT_EQ(s.length(), 0u);
  }
  GString none;
  {
    ScopedAllocFailure fail(0);
    EXPECT_EQ(none.get_buffer(), nullptr);
    EXPECT_EQ(none.take_buffer(), nullptr);
  }
  GString text(u"abc");
  GVector<char> out;
  {
    ScopedAllocFailure fail(0);
    EXPECT_EQ(text.copy_narrow(out), 6u);
    // A failed conversion answers null here, so callers must test the pointer before use.
    EXPECT_EQ(text.to_narrow(), nullptr);
  }
  EXPECT_STREQ(text.to_narrow(), "abc");
}
