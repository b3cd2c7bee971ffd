#include "common/containers/HashString.h"

#include <gtest/gtest.h>

using namespace zcore;

TEST(HashString, PjwOfSignedBytes) {
  struct {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"", 0},
      {"A", 65},
      {"AB", 0x452},
      {"\x80", 0x0FFFFF70},  // the byte counts as -128
      {"\xFF\xFE", 0x0FFFF01E},
      {"abcdefghij", 0x0ABAA66A},  // the top nibble folds back from the 8th byte on
      {"settings.key.name", 0x0C94F895},
  };
  for (auto c : cases) EXPECT_EQ(hashString(c.text), c.hash) << c.text;
  EXPECT_EQ(hashString(nullptr), 0u);
}

TEST(HashString, TopNibbleIsAlwaysClear) {
  char text[65];
  for (int i = 0; i < 64; ++i) text[i] = static_cast<char>(0x80 + i * 3);
  text[64] = 0;
  EXPECT_EQ(hashString(text) & 0xF0000000u, 0u);
}
