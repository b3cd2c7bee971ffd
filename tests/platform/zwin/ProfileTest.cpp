/*
 * Tests reading and writing INI files through the private profile calls, against real files in a
 * temporary root. The fixture maps C:\Windows to a folder there. Tests either write raw text and
 * read it through the API, or write through the API and compare the whole file byte for byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "zwin/Profile.h"
#include "zwin/Root.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // The Windows folder has to exist before write_ini runs, because opening an ofstream does not
  // create directories.
  void SetUp() override {
    zwin_set_root(m_dir.path().c_str());
    std::filesystem::create_directories(m_dir.path("C/Windows"));
  }
  // The root setting is global to the library, so it is dropped before m_dir goes away and cannot
  // leak into later tests.
  void TearDown() override { zwin_set_root(nullptr); }
  void write_ini(const std::string& text) {
    std::ofstream(m_dir.path("C/Windows/ZMAP.INI"), std::ios::binary) << text;
  }
  std::string ini_text() const {
    std::ifstream in(m_dir.path("C/Windows/ZMAP.INI"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The buffer is filled with 'x' beforehand, so the text and its terminator must come from the
  // call. The returned count has to equal the length without the NUL. A size above 512 would
  // overstate the buffer.
  std::string read(const char* section, const char* key, const char* file = "ZMAP.INI", DWORD size = 255) {
    char buffer[512];
    std::memset(buffer, 'x', sizeof buffer);
    DWORD n = GetPrivateProfileStringA(section, key, nullptr, buffer, size, file);
    EXPECT_EQ(n, std::strlen(buffer));
    return buffer;
  }
  zgeo_test::TempDir m_dir;
};

TEST_F(ProfileTest, ReadsValuesByNamesIgnoringCase) {
  // The spaces around the name and value of "online" are there to be trimmed: the value must read
  // as "0".
  write_ini("; settings of the map\r\n[SETTINGS]\r\ncacheSize=64\r\n online = 0 \r\n\r\n[Other]\r\nkey=v\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* file;
    const char* value;
  };
  const Case cases[] = {
      {"SETTINGS", "cacheSize", "ZMAP.INI", "64"},
      {"settings", "CACHESIZE", "C:\\Windows\\ZMAP.INI", "64"},
      {"SETTINGS", "online", "c:/windows/zmap.ini", "0"},
      {"SETTINGS", "latitude", "ZMAP.INI", ""},     // absent key
      {"NOSECTION", "cacheSize", "ZMAP.INI", ""},   // absent section
      {"SETTINGS", "cacheSize", "ABSENT.INI", ""},  // absent file
      {"SETTINGS", "key", "ZMAP.INI", ""},          // in another section
      {"Other", "key", "ZMAP.INI", "v"},
      {nullptr, "key", "ZMAP.INI", ""},
      {"Other", nullptr, "ZMAP.INI", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.section, c.key, c.file), c.value) << c.key << " in " << c.file;
  char buffer[8] = "abc";
  EXPECT_EQ(GetPrivateProfileStringA("SETTINGS", "absent", "dflt", buffer, sizeof buffer, "ZMAP.INI"), 4u);
  EXPECT_STREQ(buffer, "dflt");
  // With no buffer, or one of size 0, nothing can be stored and the count is 0.
  EXPECT_EQ(GetPrivateProfileStringA("SETTINGS", "cacheSize", nullptr, nullptr, 255, "ZMAP.INI"), 0u);
  EXPECT_EQ(GetPrivateProfileStringA("SETTINGS", "cacheSize", nullptr, buffer, 0, "ZMAP.INI"), 0u);
}

TEST_F(ProfileTest, LongValuesAreCutToTheBuffer) {
  write_ini("[SETTINGS]\nlong=" + std::string(300, 'a') + "\n");
  // The size includes the terminator: 255 leaves room for 254 characters, 2 for one, and 1 for the
  // NUL alone.
  EXPECT_EQ(read("SETTINGS", "long"), std::string(254, 'a'));
  EXPECT_EQ(read("SETTINGS", "long", "ZMAP.INI", 2), "a");
  EXPECT_EQ(read("SETTINGS", "long", "ZMAP.INI", 1), "");
  // The explicit length of 21 carries the embedded NUL and the text after it into the string.
  // Without it the literal would end after "ab".
  write_ini(std::string("[SETTINGS]\nnul=ab\0cd\n", 21));
  EXPECT_EQ(read("SETTINGS", "nul"), "ab");  // a NUL byte ends the value
}

TEST_F(ProfileTest, WritesCreateFileSectionAndKey) {
  ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "cacheSize", "64", "ZMAP.INI"));
  EXPECT_EQ(ini_text(), "[SETTINGS]\ncacheSize=64\n");
  ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "online", "1", "C:\\Windows\\ZMAP.INI"));
  // Names match regardless of case, and an update keeps the spelling already in the file, as the
  // text below shows.
  ASSERT_TRUE(WritePrivateProfileStringA("settings", "CACHESIZE", "128", "ZMAP.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("Extra", "a", "b", "ZMAP.INI"));
  EXPECT_EQ(ini_text(), "[SETTINGS]\ncacheSize=128\nonline=1\n[Extra]\na=b\n");
  EXPECT_EQ(read("SETTINGS", "cachesize"), "128");
  // A null value removes the key, and a null key removes the whole section with its header.
  ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "online", nullptr, "ZMAP.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("Extra", nullptr, nullptr, "ZMAP.INI"));
  EXPECT_EQ(ini_text(), "[SETTINGS]\ncacheSize=128\n");
}

TEST_F(ProfileTest, WritesKeepCommentsOrderAndLineEndings) {
  write_ini("; head comment\r\n[SETTINGS]\r\n; about the cache\r\ncacheSize=64\r\n\r\n; trailer\r\n[B]\r\nx=1");
  // The new key goes after the last key of its section, before the blank line and the comment that
  // follow, and takes the file's CRLF ending. The final line had no line ending and gets none when
  // x is replaced.
  ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "online", "0", "ZMAP.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("B", "x", "2", "ZMAP.INI"));
  EXPECT_EQ(ini_text(),
            "; head comment\r\n[SETTINGS]\r\n; about the cache\r\ncacheSize=64\r\nonline=0\r\n\r\n; trailer\r\n"
            "[B]\r\nx=2");
}

// A missing folder makes the write fail and is not created on the way.
TEST_F(ProfileTest, FailedWritesAnswerFalse) {
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "D:\\missing\\folder\\x.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", "ZMAP.INI"));
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", nullptr));
  EXPECT_FALSE(std::filesystem::exists(m_dir.path("D")));
}

}  // namespace
