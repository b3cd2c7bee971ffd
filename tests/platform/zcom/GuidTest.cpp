/*
 * Checks the conversions between GUIDs and their braced text, both when compiled in through
 * make_guid and at run time, and the comparison of two GUIDs.
 */
#include <gtest/gtest.h>

#include <string>

#include "zcom/Guid.h"

namespace {

constexpr GUID kSample = zcom::make_guid("{0123ABCD-4567-89EF-0A1B-2C3D4E5F6071}");

TEST(Guid, TextIsBracedUpperCaseInFieldOrder) {
  EXPECT_EQ(kSample.Data1, 0x0123ABCDu);
  EXPECT_EQ(kSample.Data2, 0x4567u);
  EXPECT_EQ(kSample.Data3, 0x89EFu);
  // The last two groups of the text fill Data4 byte by byte from left to right, unlike the first
  // three, which are whole numbers.
  EXPECT_EQ(kSample.Data4[0], 0x0A);
  EXPECT_EQ(kSample.Data4[7], 0x71);
  EXPECT_EQ(zcom_guid_text(kSample), "{0123ABCD-4567-89EF-0A1B-2C3D4E5F6071}");
  EXPECT_EQ(zcom_guid_text(IID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, WideTextNeedsRoomForItsNul) {
  OLECHAR buffer[40];
  // The text has 38 characters and its NUL makes 39. The size counts both, so 38 is one too few
  // and the answer is 0.
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
  ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{0123ABCD-4567-89EF-0A1B-2C3D4E5F6071}");
  EXPECT_EQ(StringFromGUID2(kSample, nullptr, 39), 0);
}

TEST(Guid, ReadingAcceptsEitherCaseAndRefusesOtherTexts) {
  struct Case {
    const char16_t* text;
    bool valid;
  };
  // In the case ending in U+0100, that unit stands where the closing brace belongs. Its low byte
  // is 0, so a reader that cut units down to bytes would take it for the end of the text.
  const Case cases[] = {
      {u"{0123ABCD-4567-89EF-0A1B-2C3D4E5F6071}", true},
      {u"{0123abcd-4567-89ef-0a1b-2c3d4e5f6071}", true},
      {u"0123ABCD-4567-89EF-0A1B-2C3D4E5F6071", false},     // no braces
      {u"{0123ABCD-4567-89EF-0A1B-2C3D4E5F607}", false},    // short
      {u"{0123ABCD-4567-89EF-0A1B-2C3D4E5F60711}", false},  // long
      {u"{0123ABCD+4567-89EF-0A1B-2C3D4E5F6071}", false},   // separator
      {u"{0123ABCG-4567-89EF-0A1B-2C3D4E5F6071}", false},   // digit
      {u"{0123ABCD-4567-89EF-0A1B-2C3D4E5F6071\u0100", false},
      {u"", false},
  };
  for (const Case& c : cases) {
    CLSID id = IID_NULL;
    HRESULT hr = CLSIDFromString(c.text, &id);
    EXPECT_EQ(hr, c.valid ? S_OK : CO_E_CLASSSTRING) << static_cast<int>(c.valid);
    EXPECT_EQ(id, c.valid ? kSample : IID_NULL) << "a refused text leaves the identifier";
  }
  CLSID id;
  EXPECT_EQ(CLSIDFromString(nullptr, &id), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(u"{}", nullptr), E_POINTER);
}

TEST(Guid, EqualityComparesEveryByte) {
  GUID other = kSample;
  EXPECT_TRUE(IsEqualGUID(other, kSample));
  // Flips the lowest bit of the last byte, the smallest difference at the far end of the
  // structure.
  other.Data4[7] ^= 1;
  EXPECT_FALSE(other == kSample);
}

}  // namespace
