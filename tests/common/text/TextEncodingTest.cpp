/*
 * Checks conversion between narrow text in UTF-8, Latin-1 or UTF-16 and wide UTF-16 text, from
 * single sequences up to whole strings. Tables drive the one-sequence decoder and encoder first,
 * the encoder's output being fed back through the decoder. The whole-text conversions follow a
 * two-call order: a call without an output buffer yields the size in bytes, terminator included,
 * and a second call writes into a buffer of that size. Two helpers wrap that pair, so the
 * round-trip tests come down to comparing strings. Malformed input is checked for its status and
 * for what is left in the output.
 */
#include "common/text/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::u8;

namespace {

using Bytes = std::vector<uint8_t>;

// A heap block of exactly the given bytes, so a read past its end shows
// under AddressSanitizer.
std::unique_ptr<uint8_t[]> exact_copy(const Bytes& b) {
  // An empty input still gets one byte, so the table row with no bytes passes a real address
  // together with a count of 0.
  std::unique_ptr<uint8_t[]> p(new uint8_t[b.size() ? b.size() : 1]);
  // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
  // zero bytes.
  if (!b.empty()) std::memcpy(p.get(), b.data(), b.size());
  return p;
}

// A NUL-terminated narrow text in a block of exactly its size.
std::unique_ptr<char[]> exact_text(const std::string& s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  // The extra byte is the terminator. The converters take no source length, so it is the only
  // thing that tells them where the text ends.
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

// Measures, converts, and returns the units without the terminator. When measuring fails, the
// marker text comes back instead and nothing is converted; status, if given, receives the result
// of the measuring call alone.
std::u16string to_wide(const std::string& s, TextEncoding enc, Status* status = nullptr) {
  uint32_t bytes = 0;
  Status st = toWide(nullptr, s.c_str(), enc, &bytes);
  if (status) *status = st;
  if (st != kOk) return u"<failed>";
  // The measured size is in bytes, two per unit. "h\xC3\xA9" measures 6, which gives 3 units: two
  // characters and the terminator.
  std::u16string out(bytes / 2, u'\0');
  EXPECT_EQ(toWide(out.data(), s.c_str(), enc, nullptr), kOk);
  // back() and pop_back() need at least one unit. A successful measure counts the terminator, so
  // even an empty text gives 2 bytes and hence one unit.
  EXPECT_EQ(out.back(), u'\0');
  out.pop_back();
  return out;
}

// The counterpart of to_wide. The size is used undivided because the output is counted in bytes,
// and the nonzero fill means that a zero in the last place was written by the conversion.
std::string from_wide(const std::u16string& s, TextEncoding enc) {
  uint32_t bytes = 0;
  EXPECT_EQ(fromWide(s.c_str(), nullptr, enc, &bytes), kOk);
  std::string out(bytes, '\x55');
  EXPECT_EQ(fromWide(s.c_str(), out.data(), enc, nullptr), kOk);
  EXPECT_EQ(out.back(), '\0');
  out.pop_back();
  return out;
}

}  // namespace

// One utf8Decode call and its outcome. A positive result is the number of bytes used, -1 marks a
// bad sequence and -2 one that is sound so far but needs more bytes than are available.
struct DecodeCase {
  Bytes bytes;
  uint32_t available;
  int result;
  uint32_t code_point;
};

TEST(Utf8Decode, SequencesAndErrors) {
  // Many rows sit on either side of a length limit. E0 9F BF would decode to 0x7FF, which fits in
  // two bytes, so it is refused, while E0 A0 80 is 0x800 and the first valid three-byte form. For
  // E2 82 AC the payload bits are 0x2, 0x02 and 0x2C, joined as 0x2000 + 0x80 + 0x2C = 0x20AC.
  const DecodeCase cases[] = {
      {{0x41}, 1, 1, 0x41},
      {{0x00}, 1, 1, 0},
      {{0xC2, 0xA9}, 2, 2, 0xA9},
      {{0xDF, 0xBF}, 2, 2, 0x7FF},
      {{0xC0, 0x80}, 2, -1, 0},  // overlong
      {{0xC1, 0xBF}, 2, -1, 0},  // overlong
      {{0x80}, 1, -1, 0},        // lone continuation
      {{0xBF, 0x41}, 2, -1, 0},
      {{0xE0, 0x80, 0x80}, 3, -1, 0},  // overlong
      {{0xE0, 0x9F, 0xBF}, 3, -1, 0},
      {{0xE0, 0xA0, 0x80}, 3, 3, 0x800},
      {{0xE2, 0x82, 0xAC}, 3, 3, 0x20AC},
      {{0xE2, 0x82}, 2, -2, 0},  // too few bytes available
      {{0xE2}, 1, -2, 0},
      {{0xE2, 0x41}, 2, -1, 0},        // a bad byte is bad however many follow
      {{0xE2, 0x82, 0x41}, 3, -1, 0},
      {{0xE2, 0xC0, 0xAC}, 3, -1, 0},
      {{0xED, 0xA0, 0x80}, 3, 3, 0xD800},  // surrogates are not rejected
      {{0xEF, 0xBF, 0xBF}, 3, 3, 0xFFFF},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 4, -1, 0},  // overlong
      {{0xF0, 0x90, 0x80, 0x80}, 4, 4, 0x10000},
      {{0xF0, 0x9F, 0x98, 0x80}, 4, 4, 0x1F600},
      {{0xF4, 0x8F, 0xBF, 0xBF}, 4, 4, 0x10FFFF},
      {{0xF7, 0xBF, 0xBF, 0xBF}, 4, 4, 0x1FFFFF},
      {{0xF0, 0x90, 0x80}, 3, -2, 0},
      {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, 5, -1, 0},  // overlong
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 5, 5, 0x200000},
      {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 5, 5, 0x3FFFFFF},
      {{0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, 6, -1, 0},  // overlong
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 6, 6, 0x4000000},
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 6, 6, 0x7FFFFFFF},
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF}, 5, -2, 0},
      {{0xFE}, 1, -1, 0},
      {{0xFF, 0x80}, 2, -1, 0},
      {{}, 0, -2, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    auto buffer = exact_copy(c.bytes);
    uint32_t cp = 0xDEADBEEF;
    EXPECT_EQ(utf8Decode(&cp, buffer.get(), c.available), c.result);
    // On an error only the return value is compared; the 0 in the last column of those rows is
    // filler.
    if (c.result > 0) {
      EXPECT_EQ(cp, c.code_point);
    }
  }
}

TEST(Utf8Decode, LongerBufferDecodesOnlyOneSequence) {
  // C3 A9 holds the payloads 0x03 and 0x29, so 0xC0 + 0x29 = 0xE9. The result is 2 although 4
  // bytes are available, which lets a caller step through a text by the returned length.
  const uint8_t bytes[] = {0xC3, 0xA9, 0xC3, 0xA9};
  uint32_t cp = 0;
  EXPECT_EQ(utf8Decode(&cp, bytes, 4), 2);
  EXPECT_EQ(cp, 0xE9u);
}

// The size of bytes doubles as the expected return value of utf8Encode.
struct EncodeCase {
  uint32_t code_point;
  Bytes bytes;
};

TEST(Utf8Encode, ShortestForms) {
  // The rows take the values on both sides of each length change, such as 0x7F with one byte and
  // 0x80 with two. For 0x80 the lead byte is 0xC0 + (0x80 >> 6) = 0xC2 and the low six bits leave
  // 0x80.
  const EncodeCase cases[] = {
      {0x00, {0x00}},
      {0x7F, {0x7F}},
      {0x80, {0xC2, 0x80}},
      {0x7FF, {0xDF, 0xBF}},
      {0x800, {0xE0, 0xA0, 0x80}},
      {0xFFFF, {0xEF, 0xBF, 0xBF}},
      {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
      {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
      {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
      {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.code_point);
    const int len = static_cast<int>(c.bytes.size());
    // Without an output buffer the capacity is ignored and the length is returned even for 0. With
    // a real buffer a capacity of 0 gives -2, which the last check of the loop covers for the
    // one-byte forms.
    EXPECT_EQ(utf8Encode(nullptr, c.code_point, 0), len);
    uint8_t out[8] = {};
    ASSERT_EQ(utf8Encode(out, c.code_point, 6), len);
    EXPECT_EQ(Bytes(out, out + len), c.bytes);
    uint32_t back = 0;
    EXPECT_EQ(utf8Decode(&back, out, static_cast<uint32_t>(len)), len);
    EXPECT_EQ(back, c.code_point);
    // One byte too little room.
    EXPECT_EQ(utf8Encode(out, c.code_point, static_cast<uint32_t>(len - 1)), -2);
  }
}

TEST(Utf8Encode, AboveRangeIsRefused) {
  uint8_t out[8];
  // Six bytes carry 1 + 5 * 6 = 31 payload bits, so 0x7FFFFFFF is the last value that fits. The
  // limit also holds when only measuring, as the null buffer in the next call shows.
  EXPECT_EQ(utf8Encode(out, 0x80000000u, 8), -1);
  EXPECT_EQ(utf8Encode(nullptr, 0xFFFFFFFFu, 8), -1);
}

TEST(ToWide, EmptyTextMeasuresTheTerminatorInEveryEncoding) {
  const char16_t empty16[1] = {0};
  // Indexed by the encoding value, so the order must match the constants: Latin-1 is 0, UTF-16 is
  // 1 and UTF-8 is 2. The UTF-16 entry needs its own array because its terminator is two zero
  // bytes, and "" has just one.
  const char* sources[] = {"", reinterpret_cast<const char*>(empty16), ""};
  for (TextEncoding enc : {kEncodingLatin1, kEncodingUtf16, kEncodingUtf8}) {
    uint32_t bytes = 0;
    EXPECT_EQ(toWide(nullptr, sources[enc], enc, &bytes), kOk);
    EXPECT_EQ(bytes, 2u) << "encoding " << enc;
    uint32_t from_bytes = 0;
    EXPECT_EQ(fromWide(u"", nullptr, enc, &from_bytes), kOk);
    EXPECT_EQ(from_bytes, enc == kEncodingUtf16 ? 2u : 1u);
  }
}

TEST(ToWide, NothingToDoAndUnknownEncoding) {
  char16_t out[4];
  uint32_t bytes = 0;
  // With neither a buffer nor a size pointer there is nothing to produce, and a null source gives
  // the same status. That status differs from kOk, so a caller can tell it from a finished
  // conversion.
  EXPECT_EQ(toWide(nullptr, "abc", kEncodingUtf8, nullptr), kTextNothingToDo);
  EXPECT_EQ(fromWide(u"abc", nullptr, kEncodingUtf8, nullptr), kTextNothingToDo);
  EXPECT_EQ(toWide(out, nullptr, kEncodingUtf8, &bytes), kTextNothingToDo);
  // An encoding is passed as a plain number, so a value outside the known ones compiles and has to
  // be refused at run time. 3 is the first value past the last constant.
  EXPECT_EQ(toWide(out, "abc", 3, &bytes), kInvalidArgument);
  EXPECT_EQ(toWide(nullptr, "abc", 0xFFFFFFFFu, &bytes), kInvalidArgument);
  char narrow[4];
  EXPECT_EQ(fromWide(u"abc", narrow, 3, &bytes), kInvalidArgument);
}

// Marks the rows whose wide text cannot lead back to the same bytes: U+FFFD encodes as EF BF BD,
// whatever sequence it replaced.
enum Direction { kBothWays, kToWideOnly };

struct WideCase {
  std::string narrow;
  TextEncoding encoding;
  std::u16string wide;
  Direction direction = kBothWays;
};

TEST(Encodings, ConvertAndMeasureBothWays) {
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give the unit 0xD83D and its lower ten
  // bits 0x200 give 0xDE00. The literal before "b" is split because b is a hexadecimal digit and
  // would otherwise be read as part of the escape.
  const WideCase cases[] = {
      {"abc", kEncodingLatin1, u"abc"},
      {"\xE9t\xE9", kEncodingLatin1, u"\u00E9t\u00E9"},
      {"\xFF", kEncodingLatin1, u"\u00FF"},
      {"abc", kEncodingUtf8, u"abc"},
      {"h\xC3\xA9", kEncodingUtf8, u"h\u00E9"},
      {"\xE2\x82\xAC 5", kEncodingUtf8, u"\u20AC 5"},
      {"\xEF\xBF\xBF", kEncodingUtf8, u"\uFFFF"},
      // Above U+FFFF: a surrogate pair (not the low 16 bits), and a pair
      // becomes one 4-byte sequence.
      {"\xF0\x9F\x98\x80", kEncodingUtf8, u"\U0001F600"},
      {"a\xF4\x8F\xBF\xBF" "b", kEncodingUtf8, u"a\U0010FFFFb"},
      // Beyond what UTF-16 can hold: the replacement character.
      {"\xF7\xBF\xBF\xBF", kEncodingUtf8, u"\uFFFD", kToWideOnly},
      {"\xF8\x88\x80\x80\x80|\xFD\xBF\xBF\xBF\xBF\xBF", kEncodingUtf8, u"\uFFFD|\uFFFD", kToWideOnly},
      // Lone or reversed surrogates are encoded unit by unit, and their
      // UTF-8 forms pass through as units.
      {"\xED\xA0\xBD", kEncodingUtf8, u"\xD83D"},
      {"\xED\xA0\x80x", kEncodingUtf8, u"\xD800x"},
      {"\xED\xB0\x80", kEncodingUtf8, u"\xDC00"},
      {"\xED\xB0\x80\xED\xA0\x80", kEncodingUtf8, u"\xDC00\xD800"},
      {"a\xED\xA0\x80", kEncodingUtf8, u"a\xD800"},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.narrow);
    uint32_t bytes = 0;
    ASSERT_EQ(toWide(nullptr, c.narrow.c_str(), c.encoding, &bytes), kOk);
    EXPECT_EQ(bytes, 2 * (c.wide.size() + 1));
    EXPECT_EQ(to_wide(c.narrow, c.encoding), c.wide) << u8(to_wide(c.narrow, c.encoding));
    if (c.direction == kToWideOnly) continue;
    ASSERT_EQ(fromWide(c.wide.c_str(), nullptr, c.encoding, &bytes), kOk);
    EXPECT_EQ(bytes, c.narrow.size() + 1);
    EXPECT_EQ(from_wide(c.wide, c.encoding), c.narrow);
  }
}

TEST(ToWide, Utf16SourceIsCopiedFromUnalignedBytes) {
  const char16_t text[] = u"a\u20ACz";
  // The odd offset means the source need not be aligned for char16_t, so a converter that read
  // whole units through a cast pointer could fault here.
  char raw[1 + sizeof text];
  std::memcpy(raw + 1, text, sizeof text);
  uint32_t bytes = 0;
  ASSERT_EQ(toWide(nullptr, raw + 1, kEncodingUtf16, &bytes), kOk);
  EXPECT_EQ(bytes, 8u);
  char16_t out[4];
  ASSERT_EQ(toWide(out, raw + 1, kEncodingUtf16, nullptr), kOk);
  EXPECT_EQ(std::u16string(out), u"a\u20ACz");
}

TEST(ToWide, MalformedUtf8KeepsUnitsSoFarUnterminated) {
  // A NUL is not a continuation byte, so a sequence cut off by the end of the text counts as
  // malformed.
  const std::string inputs[] = {
      "ab\xE2\x82",  // cut short by the terminator
      "ab\xC0\x80",  // overlong
      "ab\x80",      // lone continuation
      "ab\xE2\x41\x41",
      "ab\xFE",
  };
  for (const std::string& in : inputs) {
    SCOPED_TRACE(in);
    uint32_t bytes = 77;
    EXPECT_EQ(toWide(nullptr, in.c_str(), kEncodingUtf8, &bytes), kTextMalformed);
    char16_t out[8];
    // The fill shows where writing stopped. '#' surviving in out[2] means that no terminator was
    // written either, so after kTextMalformed the output must not be read as a terminated string.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(toWide(out, in.c_str(), kEncodingUtf8, nullptr), kTextMalformed);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], u'b');
    EXPECT_EQ(out[2], u'#');
  }
}

TEST(ToWide, MalformedUtf8NeverReadsPastItsBuffer) {
  // Each text lives in a block of exactly its size; a decoder that trusted
  // the lead byte would read beyond the terminator.
  const std::string inputs[] = {"\xE2", "\xF0\x9F", "x\xFC\x84\x80", "\xFD", "\xC3"};
  for (const std::string& in : inputs) {
    // A std::string may keep spare room behind its text, which would hide a read past the end.
    auto text = exact_text(in);
    uint32_t bytes = 0;
    EXPECT_EQ(toWide(nullptr, text.get(), kEncodingUtf8, &bytes), kTextMalformed);
  }
}

TEST(FromWide, Latin1KeepsTheLowByte) {
  // Units above 0xFF are neither refused nor replaced: 0x0141 leaves 0x41, and 0x20AC leaves 0xAC.
  EXPECT_EQ(from_wide(u"\u0141", kEncodingLatin1), "\x41");
  EXPECT_EQ(from_wide(u"a\u00E9\u20AC", kEncodingLatin1), "a\xE9\xAC");
}

TEST(FromWide, Utf16IsCopiedUnchanged) {
  const std::u16string text = u"x\u20AC\xD800";
  uint32_t bytes = 0;
  ASSERT_EQ(fromWide(text.c_str(), nullptr, kEncodingUtf16, &bytes), kOk);
  // Three units and the terminator make 4 * 2 = 8 bytes. The lone surrogate is copied like the
  // others, and the comparison uses memcmp because the output holds zero bytes inside the text.
  EXPECT_EQ(bytes, 8u);
  char out[8];
  ASSERT_EQ(fromWide(text.c_str(), out, kEncodingUtf16, nullptr), kOk);
  EXPECT_EQ(std::memcmp(out, text.c_str(), 8), 0);
}

TEST(Encodings, Utf8RoundTripsEveryCodePoint) {
  // Starts at 1 because a zero would end the text. Surrogate values are skipped, since they are
  // halves of pairs and not characters of their own.
  for (uint32_t cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    uint8_t seq[7] = {};
    const int len = utf8Encode(seq, cp, 6);
    // The checks in this loop are ASSERTs, so the first bad code point ends the test instead of
    // flooding the log over more than a million rounds.
    ASSERT_GT(len, 0);
    const std::string narrow(reinterpret_cast<char*>(seq), static_cast<size_t>(len));
    Status st = kOk;
    const std::u16string wide = to_wide(narrow, kEncodingUtf8, &st);
    ASSERT_EQ(st, kOk) << cp;
    ASSERT_EQ(wide.size(), cp < 0x10000 ? 1u : 2u) << cp;
    ASSERT_EQ(from_wide(wide, kEncodingUtf8), narrow) << cp;
  }
}

TEST(Encodings, Latin1RoundTripsEveryByte) {
  std::string all;
  // Byte 0 is left out because it would end the text, so byte b lands at index b - 1 and the loop
  // below expects i + 1.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = to_wide(all, kEncodingLatin1);
  ASSERT_EQ(wide.size(), 255u);
  for (size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(wide[i], i + 1);
  EXPECT_EQ(from_wide(wide, kEncodingLatin1), all);
}

TEST(Encodings, MixedTextRoundTrips) {
  const std::string texts[] = {
      "Stra\xC3\x9F" "e",
      "\xE6\x9D\xB1\xE4\xBA\xAC",                     // CJK
      "\xD8\xA7\xD9\x84\xD9\x82\xD8\xA7\xD9\x87\xD8\xB1\xD8\xA9",  // Arabic
      "pin \xF0\x9F\x93\x8D here \xF0\x9F\x8F\xA0",  // two emoji
  };
  for (const std::string& t : texts) EXPECT_EQ(from_wide(to_wide(t, kEncodingUtf8), kEncodingUtf8), t);
}

TEST(DecodeUtf8, FillsVectorWithTerminator) {
  GVector<char16_t> v;
  ASSERT_EQ(decode_utf8(v, "n\xC3\xA4he \xF0\x9F\x98\x80"), kOk);
  // Five single units, a surrogate pair and the terminator: 5 + 2 + 1 = 8. The vector's size
  // therefore includes the terminator, one more than the text length.
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(std::u16string(v.data()), u"n\u00E4he \U0001F600");
  EXPECT_EQ(v[7], u'\0');
}

TEST(DecodeUtf8, ReportsMalformedTextAndGrowthFailure) {
  GVector<char16_t> v;
  EXPECT_EQ(decode_utf8(v, "bad\xC0\x80"), kTextMalformed);
  // The growth failure is also reported as an assertion, so the capture has to be in place before
  // the call. Afterwards the vector is empty and holds no partial text.
  AssertionCapture capture;
  ScopedAllocFailure fail(0);
  EXPECT_EQ(decode_utf8(v, "abc"), kGrowthFailed);
  EXPECT_EQ(v.size(), 0u);
  EXPECT_FALSE(capture.reports.empty());
}
