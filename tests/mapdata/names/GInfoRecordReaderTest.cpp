/*
 * Checks the reader of label records, which hold a text and, in some cases, a point. A package is
 * written from sample records, opened with the same leading bit count, origin and shift, and read
 * with next until at_end. The result of next tells whether the record had a point, not whether
 * reading worked, so errors have to be taken from status.
 */
#include "mapdata/names/GInfoRecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "fixtures/LabelRecordWriter.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::label_record_package;
using zgeo_fixtures::LabelRecord;
using zgeo_test::u8;

namespace {

constexpr PackedGeoCoordinate kOrigin{0x8A000000, 0x6C000000};
constexpr uint32_t kShift = 5;

// With two leading bits the value runs through 0 to 3. Each fifth text is empty and each fourth
// record has no point, so both gaps also meet in one record, at i = 19.
std::vector<LabelRecord> sample_records(uint32_t leading_bits) {
  std::vector<LabelRecord> records;
  for (uint32_t i = 0; i < 30; ++i) {
    LabelRecord r;
    r.leading = leading_bits ? i % (1u << leading_bits) : 0;
    r.unused_bit = i % 2 == 0;
    r.text = i % 5 == 4 ? "" : "Block \xE9" + std::to_string(i);
    // Points move away from the origin, up in x and down in y, in steps of 32: record 2 lies 4 *
    // 977 * 32 to one side and 62 * 32 to the other.
    if (i % 4 != 3) r.point = PackedGeoCoordinate{kOrigin.x + (i * i * 977u << kShift), kOrigin.y - (i * 31u << kShift)};
    records.push_back(r);
  }
  return records;
}

}  // namespace

TEST(GInfoRecordReader, ReadsTextsAndPoints) {
  for (uint32_t leading : {0u, 2u}) {
    const auto records = sample_records(leading);
    const std::vector<ElementId> ids = {{make_index_word(37, 4), 77}, {make_index_word(37, 5), 77}};
    const GuardedBytes bytes(label_record_package(records, leading, kOrigin, kShift, ids));
    GInfoRecordReader reader;
    ASSERT_EQ(reader.open(bytes.data(), bytes.size(), leading, kOrigin, kShift, kEncodingLatin1), kOk);
    EXPECT_EQ(reader.record_count(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      ASSERT_FALSE(reader.at_end());
      const char16_t* text = nullptr;
      uint32_t length = 99;
      // A record without a point must leave this value as it is, which the comparison below relies
      // on.
      PackedGeoCoordinate point{1, 1};
      const bool has_point = reader.next(&text, &length, &point);
      EXPECT_EQ(has_point, records[i].point.has_value()) << leading << " " << i;
      const PackedGeoCoordinate expected_point = has_point ? *records[i].point : PackedGeoCoordinate{1, 1};
      EXPECT_EQ(point, expected_point) << leading << " " << i;
      const std::string expected = records[i].text == "" ? "" : "Block é" + std::to_string(i);
      EXPECT_EQ(u8(text), expected) << leading << " " << i;
      // Building the string stops at the first zero unit, so this also requires the text to be
      // terminated and not null, even when empty.
      EXPECT_EQ(length, std::u16string(text).size());
    }
    EXPECT_TRUE(reader.at_end());
    const char16_t* text = nullptr;
    uint32_t length = 99;
    PackedGeoCoordinate point;
    // Reading past the last record is no error: the length becomes 0 and the status stays kOk.
    EXPECT_FALSE(reader.next(&text, &length, &point));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(reader.status(), kOk);
  }
}

TEST(GInfoRecordReader, CutPackagesEndWithCorruptRecord) {
  const auto records = sample_records(2);
  const Bytes full = label_record_package(records, 2, kOrigin, kShift);
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GInfoRecordReader reader;
    const Status opened = reader.open(bytes.data(), bytes.size(), 2, kOrigin, kShift, kEncodingLatin1);
    uint32_t read = 0;
    // A failure must also bring the reader to its end, or this loop would not stop.
    while (!reader.at_end()) {
      const char16_t* text = nullptr;
      uint32_t length = 0;
      PackedGeoCoordinate point;
      reader.next(&text, &length, &point);
      if (reader.status() == kOk) ++read;
    }
    EXPECT_EQ(reader.status(), kCorruptRecord) << keep << " opened " << opened;
    EXPECT_LT(read, records.size()) << keep;
  }
}
