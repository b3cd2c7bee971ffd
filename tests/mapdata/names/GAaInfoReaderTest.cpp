/*
 * Checks the reader that steps through the records of an area package and gives each one's text,
 * kind, points and two ids. Sample records are written to a package, read back by next, seek, find
 * or skip, and compared field by field with their source. The reader keeps a current record that
 * these calls move, and its accessors answer for that record. Running off the end gives
 * kRecordIndexPastEnd, which the tests keep apart from kCorruptRecord for damaged data.
 */
#include "mapdata/names/GAaInfoReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/GuardedBytes.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::AreaInfoRecord;
using zgeo_fixtures::area_info_package;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_test::u8;

namespace {

constexpr uint32_t kShift = 6;
const uint32_t kQnr = qnr_make(300, 200, 10);

// The fields follow from the index so that neighbours differ: kind runs through 0 to 15, the
// unused bit alternates, and records 1, 4, 7 and so on have a third point. First ids have even
// indexes, which leaves the odd ones free as ids that are not in the package. The second index is
// 1000 - i, so n must not go much beyond 1000 or it wraps.
std::vector<AreaInfoRecord> sample_records(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  PackedGeoCoordinate centre;
  qnr_center(kQnr, centre);
  std::vector<AreaInfoRecord> records;
  for (size_t i = 0; i < n; ++i) {
    AreaInfoRecord r;
    r.kind = static_cast<uint32_t>(i % 16);
    r.unused_bit = i % 2 == 1;
    r.text = "Area " + std::to_string(i) + (i % 3 == 0 ? "" : " Nord");
    r.id_a = {make_index_word(13, static_cast<uint32_t>(i * 2)), kQnr};
    r.id_b = {make_index_word(29, static_cast<uint32_t>(1000 - i)), qnr_make(600 + static_cast<uint32_t>(i), 400, 11)};
    const size_t count = i % 3 == 1 ? 3 : 2;
    // The offsets run from -50000 to 49999 around the centre. Shifting right and left again clears
    // the six low bits, since a point with any of them set would not come back equal from a
    // package with this shift.
    for (size_t k = 0; k < count; ++k)
      r.points.push_back({static_cast<uint32_t>(centre.x + rng() % 100000 - 50000) >> kShift << kShift,
                          static_cast<uint32_t>(centre.y + rng() % 100000 - 50000) >> kShift << kShift});
    records.push_back(r);
  }
  return records;
}

void expect_record(GAaInfoReader& reader, const AreaInfoRecord& record, const char16_t* text, uint32_t length,
                   const std::string& where) {
  EXPECT_EQ(u8(text), record.text) << where;
  // The length counts UTF-16 units. It equals the byte count of the source because the sample
  // texts are plain ASCII.
  EXPECT_EQ(length, record.text.size()) << where;
  EXPECT_EQ(reader.kind(), record.kind) << where;
  // This must hold before the loop, which indexes the reader's points by the record's count.
  ASSERT_EQ(reader.point_count(), record.points.size()) << where;
  for (size_t k = 0; k < record.points.size(); ++k) EXPECT_EQ(reader.points()[k], record.points[k]) << where;
  EXPECT_EQ(reader.get_third_point() != nullptr, record.points.size() == 3) << where;
  ASSERT_NE(reader.id_a(), nullptr) << where;
  EXPECT_EQ(*reader.id_a(), record.id_a) << where;
  ASSERT_NE(reader.id_b(), nullptr) << where;
  EXPECT_EQ(*reader.id_b(), record.id_b) << where;
}

}  // namespace

TEST(GAaInfoReader, ReadsEveryRecordInOrder) {
  const auto records = sample_records(25, 1);
  const GuardedBytes bytes(area_info_package(records, kQnr, kShift));
  GAaInfoReader reader(bytes.data(), bytes.size(), kQnr, kShift, kEncodingLatin1);
  ASSERT_EQ(reader.status(), kOk);
  EXPECT_EQ(reader.record_count(), 25);
  // The second pass shows that rewind restores the starting state: the current record is -1, and
  // the following next gives record 0.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < records.size(); ++i) {
      char16_t text[kRecordTextUnits];
      uint32_t length = 0;
      ASSERT_EQ(reader.next(text, &length), kOk) << i;
      EXPECT_EQ(reader.current_record(), static_cast<int32_t>(i));
      expect_record(reader, records[i], text, length, "record " + std::to_string(i));
    }
    EXPECT_EQ(reader.next(nullptr, nullptr), kRecordIndexPastEnd);
    reader.rewind();
    EXPECT_EQ(reader.current_record(), -1);
  }
}

TEST(GAaInfoReader, ThreePointsOnlyWhenTheBitIsSet) {
  const auto records = sample_records(3, 2);  // 2, 3 and 2 points
  const Bytes bytes = area_info_package(records, kQnr, kShift);
  GAaInfoReader reader(bytes.data(), bytes.size(), kQnr, kShift, kEncodingLatin1);
  ASSERT_EQ(reader.next(nullptr, nullptr), kOk);
  EXPECT_EQ(reader.get_third_point(), nullptr);
  ASSERT_EQ(reader.next(nullptr, nullptr), kOk);
  ASSERT_NE(reader.get_third_point(), nullptr);
  // The pointer leads to the start of the point list, not to the third point itself, hence the
  // index 2.
  EXPECT_EQ(reader.get_third_point()[2], records[1].points[2]);
}

TEST(GAaInfoReader, SeekAndFindGoBothWays) {
  const auto records = sample_records(40, 3);
  const Bytes bytes = area_info_package(records, kQnr, kShift);
  GAaInfoReader reader(bytes.data(), bytes.size(), kQnr, kShift, kEncodingLatin1);
  char16_t text[kRecordTextUnits];
  uint32_t length = 0;
  // The order covers the next record, a jump ahead, a step back, the current record again, and
  // both ends of the list.
  for (int32_t i : {7, 8, 30, 2, 2, 0, 39, 15}) {
    ASSERT_EQ(reader.seek(i, text, &length), kOk) << i;
    EXPECT_EQ(reader.current_record(), i);
    expect_record(reader, records[i], text, length, "seek " + std::to_string(i));
  }
  EXPECT_EQ(reader.seek(40, text, &length), kRecordIndexPastEnd);
  EXPECT_EQ(reader.seek(-1, text, &length), kRecordIndexPastEnd);

  // Asking for 3 twice shows that find also sees the record the reader already stands on. The
  // later 0 and 20 need a search that does not just run on from the current record.
  for (int32_t i : {12, 3, 3, 39, 0, 20}) {
    ASSERT_EQ(reader.find(records[i].id_a, text, &length), kOk) << i;
    EXPECT_EQ(reader.current_record(), i);
    expect_record(reader, records[i], text, length, "find " + std::to_string(i));
  }
  EXPECT_EQ(reader.find(records[5].id_b, text, &length), kRecordIndexPastEnd);  // list B is not searched
  // The sample's first ids have the indexes 0, 2, 4 and so on, so 1 is missing.
  EXPECT_EQ(reader.find(ElementId{make_index_word(13, 1), kQnr}, text, &length), kRecordIndexPastEnd);
}

// Records 0 and 1 have two and three points, so skip has to measure each record to land on record
// 2. After that is read, one more skip uses up the four records and the next reports the end.
TEST(GAaInfoReader, SkipPassesARecordWithoutItsIds) {
  const auto records = sample_records(4, 4);
  const Bytes bytes = area_info_package(records, kQnr, kShift);
  GAaInfoReader reader(bytes.data(), bytes.size(), kQnr, kShift, kEncodingLatin1);
  ASSERT_EQ(reader.skip(), kOk);
  ASSERT_EQ(reader.skip(), kOk);
  char16_t text[kRecordTextUnits];
  uint32_t length = 0;
  ASSERT_EQ(reader.next(text, &length), kOk);
  expect_record(reader, records[2], text, length, "after two skips");
  ASSERT_EQ(reader.skip(), kOk);
  EXPECT_EQ(reader.skip(), kRecordIndexPastEnd);
}

TEST(GAaInfoReader, EmptyAndCorruptPackages) {
  const Bytes full = area_info_package(sample_records(10, 5), kQnr, kShift);
  const Bytes empty = area_info_package({}, kQnr, kShift);
  {
    GAaInfoReader reader(empty.data(), empty.size(), kQnr, kShift, kEncodingLatin1);
    EXPECT_EQ(reader.status(), kOk);
    // No records is a valid package, so the reader opens with kOk and reports the end at once.
    EXPECT_EQ(reader.next(nullptr, nullptr), kRecordIndexPastEnd);
  }
  // Every cut of the package fails with kCorruptRecord at its head or at the
  // first record it cuts, and reads every record before that.
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GAaInfoReader reader(bytes.data(), bytes.size(), kQnr, kShift, kEncodingLatin1);
    // Starting from the status of the head means that a cut there skips the loop and is checked by
    // the same line below.
    Status s = reader.status();
    int records = 0;
    while (s == kOk) {
      char16_t text[kRecordTextUnits];
      uint32_t length = 0;
      s = reader.next(text, &length);
      if (s == kOk) ++records;
    }
    // The loop also stops at kRecordIndexPastEnd, so a cut that is mistaken for a regular end
    // fails here.
    EXPECT_EQ(s, kCorruptRecord) << keep;
    EXPECT_LT(records, 10) << keep;
  }
}
