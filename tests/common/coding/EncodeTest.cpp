/*
 * Checks the bytes or hex digits that Encode puts into a buffer owned by the caller. A put call
 * appends one field and reports whether it fitted, and size() gives the length used so far. The
 * later tests cover the limits: a refused field must leave the size as it was, so that a smaller
 * one can still follow.
 */
#include "common/coding/Encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zcore;

namespace {

// The two pointers select the vector's range constructor, giving a copy of the bytes written so
// far.
std::vector<uint8_t> raw(const Encode& e, const uint8_t* buffer) { return {buffer, buffer + e.size()}; }

}  // namespace

// Numbers are stored low byte first, and put_u64 takes the low word as its first value. A flag
// becomes 0xFF only for the positive input here; 0 and -1 both give 0. Text with an explicit
// length gets no NUL, and a null wide text becomes a field of length 0.
TEST(Encode, ValueFormsRaw) {
  struct Case {
    const char* name;
    bool (*write)(Encode&);
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"u32", [](Encode& e) { return e.put_u32(22, 0x12345678); }, {0x16, 4, 0, 0x78, 0x56, 0x34, 0x12}},
      {"u16", [](Encode& e) { return e.put_u16(1, 0xBEEF); }, {1, 2, 0, 0xEF, 0xBE}},
      {"u64", [](Encode& e) { return e.put_u64(2, 0x04030201, 0x08070605); }, {2, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"flag 5", [](Encode& e) { return e.put_flag(3, 5); }, {3, 1, 0, 0xFF}},
      {"flag 0", [](Encode& e) { return e.put_flag(3, 0); }, {3, 1, 0, 0}},
      {"flag -1", [](Encode& e) { return e.put_flag(3, -1); }, {3, 1, 0, 0}},
      {"text with NUL", [](Encode& e) { return e.put_text(4, "ab"); }, {4, 3, 0, 'a', 'b', 0}},
      {"text with length", [](Encode& e) { return e.put_text(4, "abc", 2); }, {4, 2, 0, 'a', 'b'}},
      {"wide text", [](Encode& e) { return e.put_wtext(5, u"A\u00e9"); }, {5, 6, 0, 'A', 0, 0xE9, 0, 0, 0}},
      {"absent wide text", [](Encode& e) { return e.put_wtext(5, nullptr); }, {5, 0, 0}},
      {"words", [](Encode& e) {
         const uint32_t w[2] = {1, 0xAABBCCDD};
         return e.put_words(6, w, 2);
       }, {6, 8, 0, 1, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA}},
      {"empty", [](Encode& e) { return e.put_empty(7); }, {7, 0, 0}},
      {"end", [](Encode& e) { return e.put_end(); }, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t buffer[64];
    Encode e(buffer, sizeof buffer, Encode::kRaw);
    ASSERT_TRUE(c.write(e));
    EXPECT_EQ(raw(e, buffer), c.bytes);
  }
}

TEST(Encode, HexFormUpperCaseHighNibbleFirstWithNul) {
  char buffer[64];
  Encode e(buffer, sizeof buffer, Encode::kHex);
  ASSERT_TRUE(e.put_u32(22, 0x12345678));
  EXPECT_STREQ(buffer, "16040078563412");
  // Seven bytes make 14 digits; the NUL is not counted in the size.
  EXPECT_EQ(e.size(), 14u);

  // Six digits and the NUL fill this buffer exactly.
  char end_only[7];
  Encode m(end_only, sizeof end_only, Encode::kHex);
  ASSERT_TRUE(m.put_end());
  EXPECT_STREQ(end_only, "000000");
}

TEST(Encode, HexModeClearsBufferFirst) {
  char buffer[4] = {'x', 'y', 'z', 0};
  Encode e(buffer, sizeof buffer, Encode::kHex);
  EXPECT_EQ(buffer[0], 0);
}

// In hex the capacity is 22 characters. The first field takes 14 and a second would reach 28, so
// it is refused whole. The empty field brings the size to 20, and the end marker would need 26.
TEST(Encode, FieldThatDoesNotFitIsNotWrittenAtAll) {
  // Room for the 7 bytes of one u32 field plus 4 more: a second u32 field
  // fits its tag and length but not its value.
  for (int mode : {Encode::kRaw, Encode::kHex}) {
    SCOPED_TRACE(mode);
    const uint32_t unit = mode == Encode::kHex ? 2 : 1;
    std::vector<uint8_t> buffer(11 * unit + 1, 0xEE);
    Encode e(buffer.data(), 11 * unit, mode);
    ASSERT_TRUE(e.put_u32(1, 7));
    EXPECT_FALSE(e.put_u32(2, 8));
    EXPECT_EQ(e.size(), 7 * unit);
    EXPECT_TRUE(e.put_empty(3));  // 3 bytes still fit
    EXPECT_EQ(e.size(), 10 * unit);
    EXPECT_FALSE(e.put_end());
    EXPECT_EQ(e.size(), 10 * unit);
    if (mode == Encode::kHex) {
      // The buffer was filled with 0xEE, so a zero here is the terminator, still in place after
      // the refused put_end.
      EXPECT_EQ(buffer[10 * unit], 0);
    }
  }
}

TEST(Encode, LengthLimits) {
  // A field of 65536 value bytes would fit in 70000, so its refusal comes from the 16-bit length
  // and not from lack of room. The same holds for 16384 words, which are 65536 bytes; 16383 words
  // are 65532.
  std::vector<uint8_t> buffer(70000);
  Encode e(buffer.data(), static_cast<uint32_t>(buffer.size()), Encode::kRaw);
  std::vector<uint8_t> data(65536, 1);
  EXPECT_FALSE(e.put_bytes(1, data.data(), 65536));
  EXPECT_TRUE(e.put_bytes(1, data.data(), 65535));
  EXPECT_EQ(e.size(), 65538u);
  std::u16string long_text(40000, u'x');  // 80,002 bytes with the NUL
  Encode w(buffer.data(), static_cast<uint32_t>(buffer.size()), Encode::kRaw);
  EXPECT_FALSE(w.put_wtext(1, long_text.c_str()));
  EXPECT_EQ(w.size(), 0u);
  std::vector<uint32_t> words(16384);
  EXPECT_FALSE(w.put_words(2, words.data(), 16384));
  EXPECT_TRUE(w.put_words(2, words.data(), 16383));
}

TEST(Encode, NullBufferRefusesEveryField) {
  // Hex mode matters here because its constructor clears the buffer, which must not happen through
  // a null pointer.
  Encode e(nullptr, 100, Encode::kHex);
  EXPECT_FALSE(e.put_end());
  EXPECT_EQ(e.size(), 0u);
}
