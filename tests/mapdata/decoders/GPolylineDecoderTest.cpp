/*
 * Checks how polyline points are decoded from a bit stream, first with streams spelled out bit by
 * bit and then against PolylineWriter. Points are stored as signed differences in units of
 * 2^shift, and three bit widths, A, B and C, say how wide the differences are. The decoder keeps
 * its current point and its widths from one read to the next, so reads must follow the order of
 * the writes. Other cases cover wrapping coordinates, lists that are cut or too long for the
 * output, and very large shifts.
 */
#include "mapdata/decoders/GPolylineDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/PolylineWriter.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::Points;
using zgeo_fixtures::PolylineWriter;

namespace {

// The low bits of both values are zero, so the shifts used with this origin lose nothing and the
// expected points can be written as plain sums.
constexpr PackedGeoCoordinate kOrigin{0x40000000, 0x20000000};

// A random walk of n points, multiples of 2^shift, with deltas of mixed size.
Points walk(std::mt19937& rng, size_t n, uint32_t shift, PackedGeoCoordinate from) {
  Points points;
  uint32_t x = from.x >> shift;
  uint32_t y = from.y >> shift;
  for (size_t i = 0; i < n; ++i) {
    // The scale runs from 1 to 2^19, and each step lies between -scale and +scale. With scale 1,
    // rng() % 3 - 1 gives -1, 0 or 1. Negative steps are added as unsigned numbers, so a walk past
    // either end wraps instead of overflowing.
    const uint32_t scale = 1u << (rng() % 20);
    x += static_cast<uint32_t>(static_cast<int32_t>(rng() % (2 * scale + 1)) - static_cast<int32_t>(scale));
    y += static_cast<uint32_t>(static_cast<int32_t>(rng() % (2 * scale + 1)) - static_cast<int32_t>(scale));
    points.push_back({x << shift, y << shift});
  }
  return points;
}

}  // namespace

// A single point needs only its first difference, which uses width C. The read therefore ends
// after 1 + 12 + 12 = 25 bits, and the marker shows that no flags for A or B were consumed.
TEST(GPolylineDecoder, OnePointReadsNoWidthBitsForAOrB) {
  BitWriter w;
  w.write_bit(false);       // width C stays 12
  w.write_signed(-5, 12);   // dx
  w.write_signed(700, 12);  // dy
  w.write_bits(0x3, 2);     // a marker right after
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  PackedGeoCoordinate out[1];
  GPolylineDecoder d;
  d.init(PolylineWidths{}, 5, 4, 4, kOrigin, out, 1);
  ASSERT_EQ(d.read_points(r, 1), kOk);
  EXPECT_EQ(r.position(), 25u);
  EXPECT_EQ(out[0], (PackedGeoCoordinate{kOrigin.x - (5u << 4), kOrigin.y + (700u << 4)}));
  EXPECT_EQ(r.read_bits(2), 0x3u);
  EXPECT_EQ(d.widths(), PolylineWidths{});
}

// Width C is read once, then all of x and then all of y. Each axis has its own flags for A and B,
// and a bit before each later difference picks A (0) or B (1). The values are the extremes of
// their widths, such as -8 in 4 bits and -32 in 6, so a wrong sign extension would show.
TEST(GPolylineDecoder, PointListLayoutPerAxis) {
  const uint32_t shift = 2;
  BitWriter w;
  w.write_bit(true);
  w.write_bits(4, 5);  // C = 4
  // x: first delta, A = 3, B kept at 8, one delta of width A.
  w.write_signed(-8, 4);
  w.write_bit(true);
  w.write_bits(3, 5);
  w.write_bit(false);
  w.write_bit(false);
  w.write_signed(3, 3);
  // y: first delta, A kept, B = 6, one delta of width B.
  w.write_signed(7, 4);
  w.write_bit(false);
  w.write_bit(true);
  w.write_bits(6, 5);
  w.write_bit(true);
  w.write_signed(-32, 6);
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  PackedGeoCoordinate out[4];
  GPolylineDecoder d;
  d.init(PolylineWidths{}, 5, 4, shift, kOrigin, out, 4);
  ASSERT_EQ(d.read_points(r, 2), kOk);
  EXPECT_EQ(r.position(), w.bit_count());
  const uint32_t x0 = kOrigin.x - (8u << shift);
  const uint32_t y0 = kOrigin.y + (7u << shift);
  EXPECT_EQ(out[0], (PackedGeoCoordinate{x0, y0}));
  EXPECT_EQ(out[1], (PackedGeoCoordinate{x0 + (3u << shift), y0 - (32u << shift)}));
  // A was set while reading x and kept for y, and B was set while reading y, so the final widths
  // come from both axes.
  EXPECT_EQ(d.widths(), (PolylineWidths{3, 6, 4}));
  // The current point is held in shifted-down units, not as a full coordinate.
  EXPECT_EQ(d.current_x(), out[1].x >> shift);
  EXPECT_EQ(d.current_y(), out[1].y >> shift);
}

// The leading bit picks the form: 1 means a plain 8-bit count, 0 a count of count_width bits to
// which the bias is added. With width 5 and bias 4, a coded 3 means 7 points, and this form
// reaches from 4 to 35.
TEST(GPolylineDecoder, CountForms) {
  const struct {
    const char* name;
    bool eight_bits;
    uint32_t coded;
    uint32_t width;
    uint32_t count;
  } cases[] = {{"8-bit form", true, 200, 8, 200}, {"biased form", false, 3, 5, 7}, {"biased zero", false, 0, 5, 4}};
  for (const auto& c : cases) {
    BitWriter w;
    w.write_bit(c.eight_bits);
    w.write_bits(c.coded, c.width);
    const Bytes bytes = w.bytes();
    GBitReader r(bytes.data(), bytes.size());
    GPolylineDecoder d;
    d.init(PolylineWidths{}, 5, 4, 0, {}, nullptr, 0);
    EXPECT_EQ(d.read_count(r), c.count) << c.name;
    EXPECT_EQ(r.position(), 1 + c.width) << c.name;
  }
}

TEST(GPolylineDecoder, NoPointsReadNothing) {
  // All bits are set, so a width flag read by mistake would be taken as set and move the position.
  const uint8_t byte = 0xFF;
  GBitReader r(&byte, 1);
  GPolylineDecoder d;
  d.init(PolylineWidths{}, 5, 4, 0, kOrigin, nullptr, 0);
  EXPECT_EQ(d.read_points(r, 0), kOk);
  EXPECT_EQ(r.position(), 0u);
}

TEST(GPolylineDecoder, RoundTripsWritersSequences) {
  std::mt19937 rng(1142);
  for (int round = 0; round < 40; ++round) {
    const uint32_t shift = rng() % 9;
    const PolylineWidths widths{static_cast<uint8_t>(rng() % 20), static_cast<uint8_t>(rng() % 20),
                                static_cast<uint8_t>(rng() % 20)};
    const uint32_t count_width = 1 + rng() % 6;
    const uint32_t count_bias = rng() % 5;
    const PackedGeoCoordinate origin{static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())};
    PolylineWriter writer(widths, count_width, count_bias, shift, origin);
    BitWriter w;
    std::vector<Points> expected;  // one entry per write; single points as lists of 1
    std::vector<bool> single;
    // Clears the bits below the shift, because decoded points are multiples of 2^shift even when
    // the origin is not.
    PackedGeoCoordinate from{origin.x >> shift << shift, origin.y >> shift << shift};
    for (int op = 0; op < 12; ++op) {
      const bool one = rng() % 3 == 0;
      // Lists have 1 to 60 points, which stays within the 64 the output can hold.
      const Points points = walk(rng, one ? 1 : 1 + rng() % 60, shift, from);
      if (one)
        writer.write_point(w, points[0]);
      else
        writer.write_polyline(w, points);
      expected.push_back(points);
      single.push_back(one);
      // The next walk starts where the last one ended, as the writer and decoder do, so the
      // differences stay within the intended sizes.
      from = points.back();
    }
    const GuardedBytes bytes(w.bytes(), round % 4);
    GBitReader r(bytes.data(), bytes.size());
    std::vector<PackedGeoCoordinate> out(64);
    GPolylineDecoder d;
    d.init(widths, count_width, count_bias, shift, origin, out.data(), 64);
    for (size_t i = 0; i < expected.size(); ++i) {
      if (single[i]) {
        PackedGeoCoordinate p;
        d.read_point(r, p);
        EXPECT_EQ(p, expected[i][0]) << round << " " << i;
      } else {
        uint32_t n = 0;
        ASSERT_EQ(d.read_polyline(r, n), kOk) << round << " " << i;
        ASSERT_EQ(n, expected[i].size());
        // Each read_polyline fills the output from its start again, so a list has to be compared
        // before the next one is read.
        EXPECT_EQ(Points(out.begin(), out.begin() + n), expected[i]) << round << " " << i;
      }
    }
    EXPECT_EQ(r.position(), w.bit_count()) << round;
    EXPECT_FALSE(r.overrun());
    // Widths changed by one list apply to the next, so both sides must end with the same ones.
    EXPECT_EQ(d.widths(), writer.widths());
  }
}

TEST(GPolylineDecoder, WrapsAroundTheCoordinateRange) {
  // From the first point to the second, x goes from 0xFFFFFFF0 to 0x20, a step of 0x30 modulo
  // 2^32, or 3 units at shift 4. The last step is -18 units in x and +18 in y.
  const Points points = {{0xFFFFFFF0, 0x10}, {0x20, 0xFFFFFFE0}, {0xFFFFFF00, 0x100}};
  PolylineWriter writer(PolylineWidths{}, 5, 4, 4, {0xFFFFFF00, 0});
  BitWriter w;
  writer.write_polyline(w, points);
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  PackedGeoCoordinate out[3];
  GPolylineDecoder d;
  d.init(PolylineWidths{}, 5, 4, 4, {0xFFFFFF00, 0}, out, 3);
  uint32_t n = 0;
  ASSERT_EQ(d.read_polyline(r, n), kOk);
  EXPECT_EQ(Points(out, out + n), points);
  EXPECT_LT(w.bit_count(), 80u);  // small deltas across the seam, not wide ones
}

TEST(GPolylineDecoder, RefusesCountsBeyondCapacityAndCutLists) {
  std::mt19937 rng(3);
  const Points points = walk(rng, 20, 0, kOrigin);
  PolylineWriter writer(PolylineWidths{}, 5, 4, 0, kOrigin);
  BitWriter w;
  writer.write_polyline(w, points);
  const Bytes full = w.bytes();
  PackedGeoCoordinate out[20];
  {
    GBitReader r(full.data(), full.size());
    GPolylineDecoder d;
    // One place fewer than the 20 points in the stream, so the count itself must be refused before
    // anything is written past the output.
    d.init(PolylineWidths{}, 5, 4, 0, kOrigin, out, 19);
    // Starts at a value no read would give, so the check for 0 proves that a failed read resets
    // the count.
    uint32_t n = 99;
    EXPECT_EQ(d.read_polyline(r, n), kCorruptRecord);
    EXPECT_EQ(n, 0u);
  }
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GBitReader r(bytes.data(), bytes.size());
    GPolylineDecoder d;
    d.init(PolylineWidths{}, 5, 4, 0, kOrigin, out, 20);
    uint32_t n = 99;
    EXPECT_EQ(d.read_polyline(r, n), kCorruptRecord) << keep;
    EXPECT_EQ(n, 0u) << keep;
  }
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so the decoder has to treat this case
// separately. No output buffer is needed, since read_point stores into its argument.
TEST(GPolylineDecoder, ShiftOf32OrMoreGivesZeroPoints) {
  BitWriter w;
  w.write_bit(false);
  w.write_signed(5, 12);
  w.write_signed(5, 12);
  const Bytes bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  GPolylineDecoder d;
  d.init(PolylineWidths{}, 5, 4, 40, kOrigin, nullptr, 0);
  // Starts away from zero, so the result shows that the point was really written.
  PackedGeoCoordinate p{1, 1};
  d.read_point(r, p);
  EXPECT_EQ(p, (PackedGeoCoordinate{0, 0}));
}
