/*
 * Checks the decoder that turns Rice-coded differences in a bit stream back into polylines. Bits
 * written by hand or by the writer go through a GBitReader into a decoder and come back as points
 * in full map units. init has to run before a read, since it sets the tile, the shift and the two
 * Rice parameters, none of which the stream carries. Cut streams, absurd counts and a failing
 * allocation are tried at the end.
 */
#include "mapdata/decoders/GRicePolylineDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/RicePolylineWriter.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::RicePolylineWriter;

namespace {

using Points = std::vector<PackedGeoCoordinate>;

// Reads one polyline; the points are copied out and the array freed.
Status read_one(GBitReader& r, const GRicePolylineDecoder& d, Points& out) {
  // The outputs start as junk, a non-null pointer and a count of 99, so a failing read passes only
  // if it resets both.
  PackedGeoCoordinate* points = reinterpret_cast<PackedGeoCoordinate*>(8);
  uint32_t count = 99;
  const Status s = d.read(r, &points, &count);
  if (s != kOk) {
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0u);
    return s;
  }
  out.assign(points, points + count);
  mem_free(&points);
  return s;
}

}  // namespace

// The centre is the tile's corner plus half its side, shifted right to the decoder's units. For x
// that is 0x30000000 + 0x08000000 = 0x38000000, which becomes 0x380000.
TEST(GRicePolylineDecoder, CentreOfTheTile) {
  const uint32_t qnr = qnr_make(3, 5, 4);  // level 4: tiles of 2^28 units
  GRicePolylineDecoder d;
  d.init(qnr, 8, 3, 2);
  EXPECT_EQ(d.centre_x(), ((3u << 28) + (0x80000000u >> 4)) >> 8);
  EXPECT_EQ(d.centre_y(), ((5u << 28) + (0x80000000u >> 4)) >> 8);
  d.init(1, 0, 3, 2);  // the root: half of the full turn
  EXPECT_EQ(d.centre_x(), 0x80000000u);
}

// A sign bit, 1 for minus, comes before each magnitude. The first point counts from the tile
// centre with parameter 4, the later ones from the point before with parameter 1. Before the shift
// by 2, x runs cx - 20, cx - 19, cx - 19 and y runs cx + 5, cx + 3, cx + 10.
TEST(GRicePolylineDecoder, Layout) {
  const uint32_t qnr = qnr_make(0, 0, 1);  // centre 0x40000000, 0x40000000
  BitWriter w;
  w.write_gamma(3);
  w.write_bit(true);  // x: - Rice(4) 20
  w.write_rice(20, 4);
  w.write_bit(false);  // y: + 5
  w.write_rice(5, 4);
  w.write_bit(false);  // + 1, - 2
  w.write_rice(1, 1);
  w.write_bit(true);
  w.write_rice(2, 1);
  w.write_bit(true);  // - 0 is 0
  w.write_rice(0, 1);
  w.write_bit(false);
  w.write_rice(7, 1);
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  GRicePolylineDecoder d;
  d.init(qnr, 2, 4, 1);
  Points points;
  ASSERT_EQ(read_one(r, d, points), kOk);
  EXPECT_EQ(r.position(), w.bit_count());
  const uint32_t cx = 0x40000000u >> 2;
  const Points expected = {{(cx - 20) << 2, (cx + 5) << 2}, {(cx - 19) << 2, (cx + 3) << 2},
                           {(cx - 19) << 2, (cx + 10) << 2}};
  EXPECT_EQ(points, expected);
}

TEST(GRicePolylineDecoder, RoundTripsWritersPolylines) {
  std::mt19937 rng(128);
  for (int round = 0; round < 30; ++round) {
    const uint32_t level = rng() % 16;
    const uint32_t qnr = qnr_make(static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()), level);
    const uint32_t shift = rng() % 12;
    const uint32_t kf = rng() % 16;
    const uint32_t kd = rng() % 10;
    GRicePolylineDecoder d;
    d.init(qnr, shift, kf, kd);
    RicePolylineWriter writer(qnr, shift, kf, kd);
    std::vector<Points> lines;
    BitWriter w;
    // The lines follow one another without padding, so a read that ends one bit off spoils the
    // next line.
    for (int line = 0; line < 5; ++line) {
      Points points;
      // The start lies between 2^kf below the centre and 2^kf - 1 above it, in wrapping unsigned
      // arithmetic. The shift makes it a multiple of 2^shift; lower bits would be lost in the
      // coding.
      uint32_t x = (d.centre_x() + rng() % (2u << kf) - (1u << kf)) << shift;
      uint32_t y = (d.centre_y() + rng() % (2u << kf) - (1u << kf)) << shift;
      for (uint32_t i = 1 + rng() % 40; i > 0; --i) {
        points.push_back({x, y});
        // Steps run from -4 * 2^kd to 4 * 2^kd - 1, so the Rice quotients reach from 0 to 4.
        x += static_cast<uint32_t>((static_cast<int32_t>(rng() % (8u << kd)) - static_cast<int32_t>(4u << kd))) << shift;
        y += static_cast<uint32_t>((static_cast<int32_t>(rng() % (8u << kd)) - static_cast<int32_t>(4u << kd))) << shift;
      }
      writer.write(w, points);
      lines.push_back(points);
    }
    const GuardedBytes bytes(w.bytes(), round % 4);
    GBitReader r(bytes.data(), bytes.size());
    for (const auto& expected : lines) {
      Points points;
      ASSERT_EQ(read_one(r, d, points), kOk) << round;
      EXPECT_EQ(points, expected) << round;
    }
    EXPECT_EQ(r.position(), w.bit_count()) << round;
  }
}

TEST(GRicePolylineDecoder, FailuresLeaveNoArray) {
  const uint32_t qnr = qnr_make(10, 10, 5);
  RicePolylineWriter writer(qnr, 0, 6, 3);
  BitWriter w;
  // The centre of this tile is 0x54000000 on both axes, so the first point is 256 units off in x
  // and 0 in y; the two steps after it are 16 units each.
  writer.write(w, {{0x54000100, 0x54000000}, {0x54000110, 0x54000000}, {0x54000110, 0x53FFFFF0}});
  const Bytes full = w.bytes();
  GRicePolylineDecoder d;
  d.init(qnr, 0, 6, 3);
  Points points;
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GBitReader r(bytes.data(), bytes.size());
    EXPECT_EQ(read_one(r, d, points), kCorruptRecord) << keep;
  }

  BitWriter huge;  // a count no stream of this size can hold
  huge.write_gamma(1u << 30);
  huge.write_bits(0, 30);
  const Bytes huge_bytes = huge.bytes();
  GBitReader h(huge_bytes.data(), huge_bytes.size());
  // The status has to be kCorruptRecord: an allocation that fails for 2^30 points would be the
  // wrong answer.
  EXPECT_EQ(read_one(h, d, points), kCorruptRecord);

  const Bytes zeros(8, 0);  // a gamma run of 64 zeros
  GBitReader z(zeros.data(), zeros.size());
  EXPECT_EQ(read_one(z, d, points), kCorruptRecord);

  zgeo_test::AssertionCapture capture;
  ScopedAllocFailure fail(0);
  // The stream is whole and valid here, so the allocation is what fails, and its status must
  // differ from that of a corrupt record.
  GBitReader r(full.data(), full.size());
  EXPECT_EQ(read_one(r, d, points), kOutOfMemory);
}
