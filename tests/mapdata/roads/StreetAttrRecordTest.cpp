/*
 * Checks read_attr_record bit by bit, on records from the fixture writer and on some spelled out
 * by hand. The first test ties the two together by expecting the writer to produce exactly the
 * hand-written bytes, and the later tests build on that writer. Many cases compare the reader's
 * final position with a sum of field widths, because a field read too wide or too narrow would
 * shift everything after it. The version decides the width of the flags and whether lane fields
 * follow.
 */
#include "mapdata/roads/StreetAttrRecord.h"

#include <gtest/gtest.h>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/StreetAttrWriter.h"

using namespace zcore;
using zgeo_fixtures::AttrRecordSpec;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::EndQnrCode;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::LengthCode;

namespace {

const uint32_t kQ = qnr_make(100, 200, 14);
// Adding this to a level-14 qnr moves one row, while adding 1 moves one column. kQ lies away from
// the grid's edges, so all eight neighbours exist.
constexpr uint32_t kRow = 1u << 14;

// The position is handed out in bits, and on failure too.
Status read(const Bytes& bytes, int8_t version, GSegmentAttrPart& out, uint64_t* used = nullptr) {
  GuardedBytes guarded(bytes);
  GBitReader r(guarded.data(), guarded.size());
  const Status s = read_attr_record(r, {kQ, version}, out);
  if (used) *used = r.position();
  return s;
}

// Gives whole bytes only, so the exact bit length is lost. A test that needs it has to keep its
// own BitWriter.
Bytes record_bytes(const AttrRecordSpec& spec, int8_t version) {
  BitWriter w;
  zgeo_fixtures::write_attr_record(w, spec, kQ, version);
  return w.bytes();
}

}  // namespace

// A record spelled field by field: the reader's order and widths.
TEST(StreetAttrRecord, FieldsInOrder) {
  BitWriter w;
  w.write_bits(1, 2);       // direction: forward only
  w.write_bit(true);        // coarser
  w.write_bits(0b01, 2);    // end qnr: side code follows
  w.write_bits(3, 2);       // q + 2^L
  w.write_bits(5, 3);       // heading
  w.write_bit(false);       // short length
  w.write_bits(9, 4);       // 125 m
  w.write_bit(true);        // access and flags
  w.write_bits(2, 2);       // access
  // Sets the lowest and the highest of the 13 bits, so a field read too narrow loses one of them.
  w.write_bits(0x1041, 13);  // flags
  w.write_bit(true);        // lane count
  w.write_gamma(3);
  w.write_bit(true);        // lane pairs
  // Lane pairs take two bits a lane, hence 6 for three lanes; lane flags take one, hence 3.
  w.write_bits(0b100111, 6);
  w.write_bit(true);        // lane flags
  w.write_bits(0b101, 3);
  const Bytes bytes = w.bytes();

  GSegmentAttrPart a;
  uint64_t used = 0;
  ASSERT_EQ(read(bytes, 2, a, &used), kOk);
  EXPECT_EQ(used, w.bit_count());
  EXPECT_EQ(a.direction, 1);
  EXPECT_EQ(a.coarser, 1);
  EXPECT_EQ(a.end_qnr, kQ + kRow);
  EXPECT_EQ(a.heading, 5);
  EXPECT_EQ(a.length, 125u);
  EXPECT_EQ(a.access, 2);
  // The two lane bits were not written in the flags field. The reader adds them to tell that the
  // sets were present.
  EXPECT_EQ(a.flags, 0x1041 | kAttrFlagLanePairs | kAttrFlagLaneFlags);
  EXPECT_EQ(a.lane_count, 3);
  EXPECT_EQ(a.lane_pairs[0], 0b100111);
  EXPECT_EQ(a.lane_flags[0], 0b101);

  AttrRecordSpec spec;
  spec.direction = 1;
  spec.coarser = true;
  spec.end_qnr = kQ + kRow;
  spec.heading = 5;
  spec.length = 125;
  spec.access = 2;
  spec.flags = 0x1041;
  spec.lane_count = 3;
  spec.write_lane_pairs = spec.write_lane_flags = true;
  spec.lane_pairs = 0b100111;
  spec.lane_flags = 0b101;
  EXPECT_EQ(record_bytes(spec, 2), bytes);
}

// A side code is a 2-bit prefix and 2 bits to pick one of four neighbours; a diagonal costs one
// bit more. The last absolute case is the highest 30-bit value.
TEST(StreetAttrRecord, EveryEndQnrCode) {
  const struct {
    uint32_t end;
    EndQnrCode code;
    uint32_t bits;  // of the end code
  } cases[] = {
      {kQ, EndQnrCode::kSame, 1},
      {kQ - 1, EndQnrCode::kSide, 4},
      {kQ - kRow, EndQnrCode::kSide, 4},
      {kQ + 1, EndQnrCode::kSide, 4},
      {kQ + kRow, EndQnrCode::kSide, 4},
      {kQ - kRow - 1, EndQnrCode::kDiagonal, 5},
      {kQ + kRow - 1, EndQnrCode::kDiagonal, 5},
      {kQ - kRow + 1, EndQnrCode::kDiagonal, 5},
      {kQ + kRow + 1, EndQnrCode::kDiagonal, 5},
      {qnr_make(3, 4, 12), EndQnrCode::kAbsolute, 33},
      {kQ, EndQnrCode::kAbsolute, 33},  // a neighbour may be coded absolutely too
      {(1u << 30) - 1, EndQnrCode::kAbsolute, 33},
  };
  for (const auto& c : cases) {
    AttrRecordSpec spec;
    spec.end_qnr = c.end;
    spec.end_code = c.code;
    const Bytes bytes = record_bytes(spec, 1);
    GSegmentAttrPart a;
    uint64_t used = 0;
    ASSERT_EQ(read(bytes, 1, a, &used), kOk) << c.end;
    EXPECT_EQ(a.end_qnr, c.end);
    // Direction, coarser, end code, heading, short length and the 0 bit for no access or flags. A
    // side code gives 2 + 1 + 4 + 3 + 5 + 1 = 16. Version 1 adds no lane bits.
    EXPECT_EQ(used, 2 + 1 + c.bits + 3 + 5 + 1) << c.end;
    // The shortest code is the one the table names, except for the forced form.
    if (c.end != kQ || c.code == EndQnrCode::kSame) {
      spec.end_code = EndQnrCode::kShortest;
      EXPECT_EQ(record_bytes(spec, 1), bytes) << c.end;
    }
  }
}

// The long form counts steps of 50 m in 8 bits, so 12750 m is its top value, 255 steps. 0 m can be
// written either way.
TEST(StreetAttrRecord, BothLengthCodes) {
  const struct {
    uint32_t metres;
    LengthCode code;
    uint32_t bits;
  } cases[] = {
      {0, LengthCode::kTable, 5},     {12, LengthCode::kTable, 5},   {37, LengthCode::kTable, 5},
      {87, LengthCode::kTable, 5},    {300, LengthCode::kTable, 5},  {50, LengthCode::kSteps, 9},
      {350, LengthCode::kSteps, 9},   {12750, LengthCode::kSteps, 9}, {0, LengthCode::kSteps, 9},
  };
  for (const auto& c : cases) {
    AttrRecordSpec spec;
    spec.length = c.metres;
    spec.length_code = c.code;
    GSegmentAttrPart a;
    uint64_t used = 0;
    ASSERT_EQ(read(record_bytes(spec, 2), 2, a, &used), kOk);
    EXPECT_EQ(a.length, c.metres);
    // The closing 3 are the presence bits of lane count, lane pairs and lane flags, all 0 here.
    EXPECT_EQ(used, 2 + 1 + 1 + 3 + c.bits + 1 + 3) << c.metres;
  }
  BitWriter w;
  // 51 m is neither in the table nor a multiple of 50, 13000 m would need 260 steps, and 350 m has
  // no table entry.
  EXPECT_THROW(zgeo_fixtures::write_attr_length(w, 51), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::write_attr_length(w, 13000), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::write_attr_length(w, 350, LengthCode::kTable), std::invalid_argument);
}

// Before version 2 the flags are 8 bits and there are no lanes.
TEST(StreetAttrRecord, FlagWidthByVersion) {
  for (int8_t version : {-1, 0, 1, 2, 3}) {
    AttrRecordSpec spec;
    spec.access = 1;
    // Both values contain 0x40, which comes back unchanged at this level even for old versions.
    // The reading of it as 0x100 shows only through GStreetAttrReader.
    spec.flags = version < 2 ? 0xC5 : 0x1FC5;
    const Bytes bytes = record_bytes(spec, version);
    GSegmentAttrPart a;
    uint64_t used = 0;
    ASSERT_EQ(read(bytes, version, a, &used), kOk);
    EXPECT_EQ(a.flags, spec.flags);
    EXPECT_EQ(a.access, 1);
    // That makes 23 bits before version 2 and 31 from then on.
    EXPECT_EQ(used, version < 2 ? 2 + 1 + 1 + 3 + 5 + 1 + 2 + 8 : 2 + 1 + 1 + 3 + 5 + 1 + 2 + 13 + 3) << int(version);
  }
}

TEST(StreetAttrRecord, LaneSets) {
  const struct {
    uint32_t lanes;
    bool pairs, flags;
    uint64_t pair_bits;
    uint32_t flag_bits;
  } cases[] = {
      {1, true, true, 0b10, 0b1},
      {32, true, true, 0xFEDCBA9876543210ull, 0x80000001u},
      {32, false, true, 0, 0xFFFFFFFFu},
      {5, true, false, 0x3FF, 0},
      {0, true, true, 0, 0},  // the set bits are there, with no lanes to fill
  };
  for (const auto& c : cases) {
    AttrRecordSpec spec;
    spec.lane_count = c.lanes;
    spec.write_lane_pairs = c.pairs;
    spec.write_lane_flags = c.flags;
    spec.lane_pairs = c.pair_bits;
    spec.lane_flags = c.flag_bits;
    GSegmentAttrPart a;
    ASSERT_EQ(read(record_bytes(spec, 2), 2, a), kOk) << c.lanes;
    EXPECT_EQ(a.lane_count, c.lanes);
    uint64_t pairs = 0;
    // Byte 0 holds the first lanes in its low bits, so the bytes are joined from the last down.
    // Five lanes with 0x3FF fill byte 0 with 0xFF and byte 1 with 0x03, and the bits past the last
    // lane must be 0.
    for (int i = 7; i >= 0; --i) pairs = pairs << 8 | a.lane_pairs[i];
    uint32_t flags = 0;
    for (int i = 3; i >= 0; --i) flags = flags << 8 | a.lane_flags[i];
    EXPECT_EQ(pairs, c.pair_bits);
    EXPECT_EQ(flags, c.flag_bits);
    EXPECT_EQ((a.flags & kAttrFlagLanePairs) != 0, c.pairs);
    EXPECT_EQ((a.flags & kAttrFlagLaneFlags) != 0, c.flags);
  }
}

// 33 lanes do not fit the lane sets: the record is refused, not wrapped.
TEST(StreetAttrRecord, MoreThan32LanesRefused) {
  BitWriter w;
  // Thirteen 0 bits cover the fields up to the access and flags bit, all in their shortest form.
  w.write_bits(0, 2 + 1 + 1 + 3 + 5 + 1);
  w.write_bit(true);
  w.write_gamma(33);
  // Both lane sets are marked absent, so the refusal comes from the count itself and not from
  // running out of bits.
  w.write_bits(0, 2);
  GSegmentAttrPart a;
  EXPECT_EQ(read(w.bytes(), 2, a), kCorruptRecord);
}

TEST(StreetAttrRecord, CutRecordsFail) {
  // Long forms and both lane sets are chosen so that the cuts fall in many different fields.
  AttrRecordSpec spec;
  spec.end_qnr = qnr_make(1, 2, 10);
  spec.length = 500;
  spec.flags = 0x155;
  spec.lane_count = 4;
  spec.write_lane_pairs = spec.write_lane_flags = true;
  spec.lane_pairs = 0xAB;
  const Bytes bytes = record_bytes(spec, 3);
  BitWriter probe;
  zgeo_fixtures::write_attr_record(probe, spec, kQ, 3);
  const uint64_t whole = probe.bit_count();
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A prefix that already holds all the record's bits lacks nothing but padding and may decode,
    // so the loop stops there.
    if (n * 8 >= whole) break;
    GSegmentAttrPart a;
    EXPECT_EQ(read(Bytes(bytes.begin(), bytes.begin() + n), 3, a), kCorruptRecord) << n;
  }
  GSegmentAttrPart a;
  // The uncut record decodes, so the failures above come from the cuts alone.
  EXPECT_EQ(read(bytes, 3, a), kOk);
}
