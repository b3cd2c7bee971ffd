// Placing a wanted house number on a segment from its ranges.
#include <gtest/gtest.h>

#include "search/tiles/HouseNumberPlacement.h"

namespace {

using zcore::HouseNumberRanges;
using zcore::PlacementKind;

// The result is a position along the segment in 1/65536. The range is widened by one number at
// each end before dividing, so the first and last house lie a little inside the segment and not on
// its end nodes.
TEST(HouseNumberPlacement, InterpolatesIn64Bits) {
  struct Case {
    // The wanted number, the first number of the range and the signed extent to the last one: 9
    // with -8 is the falling range 9 to 1.
    int32_t n, f, d;
    int64_t fraction;
  };
  // For 1 on the range 1 to 9, the widened range is 0 to 10 and (1 - 0) * 65536 / 10 = 6553.6, cut
  // to 6553. Both signs of a falling range cancel, so 9 on 9 to 1 gives the same 6553.
  const Case cases[] = {
      {5, 1, 8, 32768},                // rising: (5 - 0) * 65536 / 10
      {1, 1, 8, 6553},                 // the first number
      {3, 9, -8, 45875},               // falling: (3 - 10) * 65536 / -10
      {9, 9, -8, 6553},
      {100000, 2, 199998, 32767},      // 99999 * 65536 leaves 32 bits
      {524288, 0, 1048576, 32768},     // within the builder's largest range
  };
  for (const Case& c : cases)
    EXPECT_EQ(zcore::interpolate_house_number(c.n, c.f, c.d), c.fraction) << c.n << " on " << c.f << "+" << c.d;
}

TEST(HouseNumberPlacement, TableOfRangesAndWantedNumbers) {
  struct Case {
    const char* what;
    // The scheme, the first number of each side and the signed extent of each side. In these rows
    // a first number of -1 goes with a side that has no numbers.
    HouseNumberRanges ranges;
    int32_t h;
    PlacementKind kind;
    int32_t number;
    uint32_t side;
    // Where nothing can be placed, the middle of the segment is expected: 32768 of 65536, with
    // number 0 and side 0.
    uint32_t fraction;
  };
  const HouseNumberRanges both{1, {1, 2}, {8, 8}};  // odd 1..9 left, even 2..10 right
  // For 13 on the odd side 1 to 9, the end 9 is taken and lies at (9 - 0) * 65536 / 10 = 58982.
  // Under scheme 2, 14 goes to side 1's start 20 although side 0's end 10 is nearer, because an
  // end above the wanted number is preferred. Only when no end lies above it is the nearest one
  // below used, as for 12 on 1 to 10.
  const Case cases[] = {
      {"no scheme", {0, {1, 2}, {8, 8}}, 5, PlacementKind::kMiddle, 0, 0, 32768},
      {"no number wanted", both, 0, PlacementKind::kMiddle, 0, 0, 32768},
      {"negative number", both, -3, PlacementKind::kMiddle, 0, 0, 32768},
      {"odd inside side 0", both, 5, PlacementKind::kExact, 5, 0, 32768},
      {"even inside side 1", both, 6, PlacementKind::kExact, 6, 1, 32768},
      {"odd above: side 0's end", both, 13, PlacementKind::kNearest, 9, 0, 58982},
      {"even above: side 1's end", both, 20, PlacementKind::kNearest, 10, 1, 58982},
      {"even below: side 1's start", {1, {1, 4}, {8, 6}}, 2, PlacementKind::kNearest, 4, 1, 8192},
      {"falling inside", {1, {9, -1}, {-8, 0}}, 3, PlacementKind::kExact, 3, 0, 45875},
      {"falling above", {1, {9, -1}, {-8, 0}}, 11, PlacementKind::kNearest, 9, 0, 6553},
      {"falling below", {1, {9, -1}, {-8, 0}}, -1, PlacementKind::kMiddle, 0, 0, 32768},
      {"parity of no side", {1, {1, -1}, {8, 0}}, 4, PlacementKind::kMiddle, 0, 0, 32768},
      {"any numbers, one side, odd extent", {2, {1, -1}, {9, 0}}, 12, PlacementKind::kNearest, 10, 0, 59578},
      {"any numbers: the end above the first choice", {2, {1, 20}, {9, 10}}, 14, PlacementKind::kNearest, 20, 1,
       5461},
      {"any numbers: the end below", {2, {5, 20}, {5, 10}}, 3, PlacementKind::kNearest, 5, 0, 9362},
      {"one side of even extent counts as one parity", {2, {2, -1}, {8, 0}}, 5, PlacementKind::kMiddle, 0, 0, 32768},
      {"the same range, an even number", {2, {2, -1}, {8, 0}}, 6, PlacementKind::kExact, 6, 0, 32768},
      {"number 100000", {1, {2, 1}, {199998, 0}}, 100000, PlacementKind::kExact, 100000, 0, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HouseNumberRanges r = c.ranges;
    // The scheme is settled before the placement. The range 2 to 10 on one side comes with scheme
    // 2 and is turned into scheme 1 here, and so 5 ends in the middle while 6 is exact.
    r.scheme = zcore::effective_scheme(r);
    const zcore::HouseNumberPlacement p = zcore::place_house_number(r, c.h);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.number, c.number);
    EXPECT_EQ(p.side, c.side);
    EXPECT_EQ(p.fraction, c.fraction);
  }
}

TEST(HouseNumberPlacement, EffectiveScheme) {
  struct Case {
    HouseNumberRanges r;
    uint8_t scheme;
  };
  // Scheme 2 becomes 1 only when a single side has numbers and its extent is even, so that both
  // ends share a parity, as 2 to 10 do. The range 1 to 10 has ends of both parities and stays at
  // 2, as do two numbered sides. Schemes 0 and 1 pass unchanged.
  const Case cases[] = {
      {{2, {2, -1}, {8, 0}}, 1},   // one side, even extents
      {{2, {-1, 3}, {0, -4}}, 1},  // the other side, falling
      {{2, {1, -1}, {9, 0}}, 2},   // an odd extent
      {{2, {1, 2}, {8, 8}}, 2},    // both sides
      {{1, {1, -1}, {9, 0}}, 1},
      {{0, {-1, -1}, {0, 0}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zcore::effective_scheme(c.r), c.scheme);
}

}  // namespace
