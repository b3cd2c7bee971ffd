/*
 * Checks the packed form of 32-bit numbers and of counted lists, both as exact bytes and through
 * files. A list is its count followed by that many packed numbers, and it is read in chunks, so
 * the tests move one across a chunk border and cut another at each byte. Files that end too early
 * still give status 0 with what could be read, while a file that is not open gives 2.
 */
#include <gtest/gtest.h>

#include <random>

#include "search/cityindex/CityIndexTestSupport.h"
#include "search/cityindex/PackedNumber.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

TEST(PackedNumber, EncodesLeastSignificantDigitFirstAndDecodesBack) {
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  };
  // Each byte holds seven bits, lowest first, and the high bit marks the last byte. 300 is 2 * 128
  // + 44, hence 0x2C and then 0x82. The largest value takes five bytes, of which the last carries
  // only four bits.
  const Case cases[] = {{0, {0x80}},
                        {127, {0xFF}},
                        {128, {0x00, 0x81}},
                        {300, {0x2C, 0x82}},
                        {16384, {0x00, 0x00, 0x81}},
                        {0xFFFFFFFF, {0x7F, 0x7F, 0x7F, 0x7F, 0x8F}}};
  for (const Case& c : cases) {
    TempDir dir;
    {
      // The inner scope ends the writing file object before the bytes are read back.
      GFile out;
      ASSERT_EQ(out.open(dir.u16("n").c_str(), GFile::kOpenReadWrite), 0u);
      EXPECT_EQ(write_packed_number(out, c.value), 0u);
    }
    EXPECT_EQ(dir.read("n"), c.bytes) << c.value;
    GFile in;
    open_read_only(in, dir, "n");
    uint32_t value = 1;
    EXPECT_EQ(read_packed_number(in, &value), 0u);
    EXPECT_EQ(value, c.value);
  }
}

TEST(PackedNumber, FileEndingInsideANumberKeepsTheDigitsRead) {
  TempDir dir;
  // Neither byte has the high bit, so the number never ends properly: 5 + 6 * 128 = 773.
  dir.write("n", {0x05, 0x06});
  GFile in;
  open_read_only(in, dir, "n");
  uint32_t value = 0;
  EXPECT_EQ(read_packed_number(in, &value), 0u);
  EXPECT_EQ(value, 773u);
  EXPECT_EQ(read_packed_number(in, &value), 0u);  // at the end: nothing
  EXPECT_EQ(value, 0u);
}

TEST(PackedNumber, ClosedFileAnswers2) {
  GFile closed;
  uint32_t value = 9;
  GVector<uint32_t> list;
  EXPECT_EQ(read_packed_number(closed, &value), 2u);
  EXPECT_EQ(write_packed_number(closed, 1), 2u);
  EXPECT_EQ(read_packed_list(closed, list), 2u);
}

std::vector<uint32_t> read_list_at(const TempDir& dir, uint32_t offset) {
  GFile in;
  EXPECT_EQ(in.open(dir.u16("list").c_str(), GFile::kOpenReadOnly), 0u);
  EXPECT_EQ(in.seek(offset, 0), 0u);
  GVector<uint32_t> out;
  EXPECT_EQ(read_packed_list(in, out), 0u);
  return std::vector<uint32_t>(out.begin(), out.end());
}

TEST(PackedList, CountZeroReadsNothingFurther) {
  TempDir dir;
  dir.write("list", packed({0, 5, 6}));
  EXPECT_TRUE(read_list_at(dir, 0).empty());
}

TEST(PackedList, ListsAcrossAChunkBorderAndNearTheEndReadAsInOnePiece) {
  const std::vector<uint32_t> values = {1, 300, 0xFFFFFFFF, 16384, 70000, 0, 127, 128, 5000000};
  std::vector<uint8_t> list = packed({static_cast<uint32_t>(values.size())});
  for (uint32_t v : values) append(list, packed({v}));
  // At the start; then straddling the border at every byte of the list;
  // then as the last bytes of a file longer than one chunk.
  TempDir dir;
  dir.write("list", list);
  EXPECT_EQ(read_list_at(dir, 0), values);
  // The value of before is how many bytes of the list lie ahead of the border. At the last step
  // the whole list fits and ends exactly on it.
  for (uint32_t before = 1; before <= list.size(); ++before) {
    std::vector<uint8_t> file(kPackedListChunk - before, 0x55);
    append(file, list);
    // The numbers behind the list must not appear in the result; only the count says where it
    // ends.
    append(file, packed({1, 2, 3}));
    dir.write("list", file);
    EXPECT_EQ(read_list_at(dir, kPackedListChunk - before), values) << before;
  }
  // Each filler byte 0x80 reads as the number 0, so a read that started too early would take it as
  // a count of zero and give an empty list.
  std::vector<uint8_t> file(kPackedListChunk + 100, 0x80);
  append(file, list);
  dir.write("list", file);
  EXPECT_EQ(read_list_at(dir, kPackedListChunk + 100), values);
}

TEST(PackedList, HostileCountAndCutListsEndWithTheValuesRead) {
  TempDir dir;
  std::vector<uint8_t> hostile = packed({0xFFFFFFFF, 7, 8});
  dir.write("list", hostile);
  GFile in;
  open_read_only(in, dir, "list");
  GVector<uint32_t> out;
  EXPECT_EQ(read_packed_list(in, out), 0u);
  EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.end()), (std::vector<uint32_t>{7, 8}));
  // The count claims 0xFFFFFFFF values, but the file has only 7 bytes. Reserving by the count
  // alone would ask for gigabytes.
  EXPECT_LE(out.capacity(), hostile.size());  // room for what the file can hold only

  const std::vector<uint8_t> list = packed({3, 1000, 2000000, 3});
  for (size_t cut = 0; cut <= list.size(); ++cut) {
    dir.write("list", std::vector<uint8_t>(list.begin(), list.begin() + static_cast<long>(cut)));
    const std::vector<uint32_t> got = read_list_at(dir, 0);
    std::vector<uint32_t> whole = {1000, 2000000, 3};
    // The size is checked first because std::equal reads as many values from the second list as
    // the first one has.
    ASSERT_LE(got.size(), whole.size());
    // A number cut in half must be left out of a list: with two bytes left, 1000 would otherwise
    // appear as 104.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin())) << cut;
    if (cut == list.size()) {
      EXPECT_EQ(got, whole);
    }
  }
}

}  // namespace
