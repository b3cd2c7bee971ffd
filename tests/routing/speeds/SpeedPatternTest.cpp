// Package 86 read back from its writer, the hour and weekday rules, cut and
// hostile packages, and the tile cache over written datasets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/SegmentIdWriter.h"
#include "fixtures/SpeedPatternWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/roads/ElementId.h"
#include "routing/router/GRouter.h"
#include "routing/speeds/SpeedPatternCache.h"

namespace {

using zcore::ElementId;
using zcore::SpeedDayTable;
using zcore::SpeedPatternTile;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::SpeedDaySpec;
using zgeo_fixtures::SpeedPatternSegment;

// The tests anchor on the level-13 QNode at column 4250, row 3000; q13(dx) gives the QNode dx
// columns further on, so that several tiles can lie side by side.
constexpr uint32_t kCol13 = 4250, kRow13 = 3000;
uint32_t q13(uint32_t dx = 0) { return zcore::qnr_make(kCol13 + dx, kRow13, 13); }
// Halving the cell size doubles both coordinates, then bit 0 of sub picks the column and bit 1 the
// row. With sub 3 the QNode at (4250, 3000) gives the level-14 child at (8501, 6001).
uint32_t q14_in(uint32_t q13_qnr, uint32_t sub) {
  uint32_t c = 0, r = 0;
  zcore::qnr_split(q13_qnr, c, r);
  return zcore::qnr_make(2 * c + (sub & 1), 2 * r + (sub >> 1), 14);
}
ElementId seg(uint32_t package, uint32_t index, uint32_t qnr) { return {zcore::make_index_word(package, index), qnr}; }

SpeedDayTable day(std::vector<uint8_t> breakpoints, std::vector<uint8_t> runs, std::vector<uint8_t> speeds) {
  SpeedDayTable t;
  for (uint8_t v : breakpoints) t.breakpoints.push_back(v);
  for (uint8_t v : runs) t.runs.push_back(v);
  for (uint8_t v : speeds) t.speeds.push_back(v);
  return t;
}

TEST(SpeedPatternTest, HourRules) {
  // A breakpoint hour still belongs to the interval it ends. Here the intervals are 0-7, 8-9,
  // 10-16, 17-19 and 20-23, so hour 9 gives 30 and hour 10 gives 50.
  const SpeedDayTable peaks = day({7, 9, 16, 19}, {1, 1, 1, 1, 1}, {50, 30, 50, 30, 50});
  // A run counts the intervals that share its speed: the second run spans both 8-9 and everything
  // from 10 on, which is why hour 23 still gives 30.
  const SpeedDayTable long_run = day({7, 9}, {1, 2}, {50, 30});
  // Two breakpoints make three intervals but the runs cover only two, so hour 23 has no speed and
  // the lookup answers 1, as it does for a table with no runs at all.
  const SpeedDayTable short_runs = day({7, 9}, {1, 1}, {50, 30});
  const SpeedDayTable empty;
  struct Row {
    const SpeedDayTable* table;
    uint32_t hour;
    zcore::Status result;
    uint8_t speed;
  } rows[] = {
      {&peaks, 0, 0, 50},       {&peaks, 7, 0, 50},       {&peaks, 8, 0, 30},       {&peaks, 9, 0, 30},
      {&peaks, 10, 0, 50},      {&peaks, 16, 0, 50},      {&peaks, 17, 0, 30},      {&peaks, 19, 0, 30},
      {&peaks, 20, 0, 50},      {&peaks, 23, 0, 50},      {&long_run, 6, 0, 50},    {&long_run, 8, 0, 30},
      {&long_run, 23, 0, 30},   {&short_runs, 8, 0, 30},  {&short_runs, 23, 1, 0},  {&empty, 12, 1, 0},
  };
  for (const Row& r : rows) {
    uint8_t speed = 0;
    EXPECT_EQ(zcore::speed_at_hour(*r.table, r.hour, speed), r.result) << "hour " << r.hour;
    if (r.result == 0) {
      EXPECT_EQ(speed, r.speed) << "hour " << r.hour;
    }
  }
}

TEST(SpeedPatternTest, WeekdayTables) {
  // Weekdays count from Monday as 0: Monday to Thursday share table 0, Friday has table 1,
  // Saturday and Sunday share table 2. From 7 on there is no table, which is -1.
  const int32_t expected[] = {0, 0, 0, 0, 1, 2, 2, -1, -1};
  for (uint32_t w = 0; w < 9; ++w) EXPECT_EQ(zcore::day_table_of(w), expected[w]) << w;
  EXPECT_EQ(zcore::day_table_of(255), -1);
}

// The same seed gives the same segments, so a failure can be repeated. The runs need not cover the
// intervals the breakpoints make; callers compare the stored lists and look up no hours in them.
std::vector<SpeedPatternSegment> sample_segments(uint32_t n, uint32_t qnr, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<SpeedPatternSegment> out;
  for (uint32_t i = 0; i < n; ++i) {
    SpeedPatternSegment s;
    // Packages stay within 53 to 62, which leaves 63 free for RoundTrip's lookup of an id that is
    // not there.
    s.id = seg(53 + i % 10, i, qnr);
    for (SpeedDaySpec& d : s.days) {
      const uint32_t breaks = rng() % 6;
      uint8_t hour = 0;
      // Each step adds 1 to 4 hours, so the breakpoints rise strictly and five of them reach hour
      // 20 at most.
      for (uint32_t b = 0; b < breaks; ++b) d.breakpoints.push_back(hour = static_cast<uint8_t>(hour + 1 + rng() % 4));
      for (uint32_t run = 0; run < rng() % 5; ++run) {
        d.runs.push_back(static_cast<uint8_t>(1 + rng() % 3));
        d.speeds.push_back(static_cast<uint8_t>(rng() % 256));
      }
    }
    out.push_back(s);
  }
  // Callers expect slot i of the decoded tile to hold element i of this list, so the list has to
  // be in id order: by qnr first, then by index word.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.id.qnr != b.id.qnr ? a.id.qnr < b.id.qnr : a.id.index_word < b.id.index_word;
  });
  return out;
}

bool same(const SpeedDayTable& t, const SpeedDaySpec& d) {
  auto eq = [](const zcore::GVector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    for (uint32_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  };
  return eq(t.breakpoints, d.breakpoints) && eq(t.runs, d.runs) && eq(t.speeds, d.speeds);
}

// Stricter than having no speed to give: a breakpoint left over from a half-read table would fail
// this too.
bool is_empty(const SpeedDayTable& t) { return t.breakpoints.empty() && t.runs.empty() && t.speeds.empty(); }

TEST(SpeedPatternTest, RoundTrip) {
  for (uint32_t n : {0u, 1u, 7u, 300u}) {
    const auto segments = sample_segments(n, q14_in(q13(), 1), n + 5);
    const Bytes bytes = zgeo_fixtures::write_speed_pattern_package(segments);
    // Decoding works from the bytes alone, so the tile needs no manager here.
    SpeedPatternTile tile(nullptr);
    ASSERT_EQ(tile.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), q13()), zcore::kOk) << n;
    ASSERT_EQ(tile.count(), n);
    // This holds for n = 0 too: a tile without segments counts as loaded, which keeps it apart
    // from one that was never read.
    EXPECT_TRUE(tile.is_loaded());
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(tile.id(i), segments[i].id);
      EXPECT_EQ(tile.find(segments[i].id), static_cast<int32_t>(i));
      for (uint32_t t = 0; t < 3; ++t) EXPECT_TRUE(same(tile.table(t, i), segments[i].days[t])) << i << " " << t;
    }
    EXPECT_EQ(tile.find(seg(63, 0, q13())), -1);
  }
}

// Cut anywhere after the segment list, a package keeps a prefix of its
// tables exactly and leaves every later one empty.
TEST(SpeedPatternTest, CutPackagesKeepAPrefix) {
  const auto segments = sample_segments(20, q14_in(q13(), 0), 9);
  const Bytes full = zgeo_fixtures::write_speed_pattern_package(segments);
  // Twenty segments with three tables each make 60, so 61 lets the uncut package pass the first
  // comparison.
  uint32_t read_before = 61;
  for (uint32_t size = static_cast<uint32_t>(full.size()); size > 0; --size) {
    SpeedPatternTile tile(nullptr);
    if (tile.decode(full.data(), size, q13()) != zcore::kOk) continue;  // the list itself is cut
    uint32_t read = 0;
    bool ended = false;
    for (uint32_t i = 0; i < 20; ++i)
      for (uint32_t t = 0; t < 3; ++t) {
        const SpeedDayTable& table = tile.table(t, i);
        // A sample table that has no entries also matches one left empty by the cut, so read may
        // run on past the cut over such tables until the first real difference.
        if (!ended && same(table, segments[i].days[t])) {
          ++read;
        } else {
          ended = true;
          EXPECT_TRUE(is_empty(table)) << "size " << size << " segment " << i << " table " << t;
        }
      }
    // Taking a byte away must never bring a table back, so the count can only fall or stay as the
    // size shrinks.
    EXPECT_LE(read, read_before) << size;
    read_before = read;
  }
  // without the four trailing bytes, tables that start in the last four
  // bytes are not read: a short last table answers 1
  std::vector<SpeedPatternSegment> short_last(2);
  for (uint32_t i = 0; i < 2; ++i) {
    short_last[i].id = seg(55, i, q14_in(q13(), 0));
    // No breakpoints and a single run make one interval of the whole day, so hour 12 gives 50
    // whenever the table was read.
    for (SpeedDaySpec& d : short_last[i].days) d = {{}, {1}, {50}};
  }
  for (bool pad : {true, false}) {
    const Bytes bytes = zgeo_fixtures::write_speed_pattern_package(short_last, {.pad = pad});
    SpeedPatternTile tile(nullptr);
    ASSERT_EQ(tile.decode(bytes.data(), static_cast<uint32_t>(bytes.size()), q13()), zcore::kOk);
    uint8_t speed = 0;
    // Table 2 of segment 1 is the last one in the package. Left unread it is empty, and an empty
    // table answers 1.
    EXPECT_EQ(zcore::speed_at_hour(tile.table(2, 1), 12, speed), pad ? 0u : 1u) << pad;
  }
}

TEST(SpeedPatternTest, HostilePackagesAreRefusedOrCut) {
  const auto one = sample_segments(1, q14_in(q13(), 0), 3);
  Bytes claims_more = zgeo_fixtures::write_speed_pattern_package(one);
  claims_more[0] = 200;  // 200 segments, a list of one
  // a table claiming 2^20 breakpoints in a few bytes
  zgeo_fixtures::BitWriter w;
  // Written by hand in the package's order: the segment count, the ids, then the first table's
  // breakpoint count with one value behind it.
  w.write_count8(1);
  zgeo_fixtures::write_segment_ids(w, {one[0].id});
  w.write_gamma(1u << 20);
  w.write_gamma(1);
  Bytes huge_table = w.bytes();
  // The zeros give the reader something to go on with after the count, yet far too little: even at
  // one bit each, 2^20 breakpoints would take 131,072 bytes.
  huge_table.insert(huge_table.end(), 8, 0);
  struct Row {
    const char* what;
    Bytes bytes;
    zcore::Status result;
  } rows[] = {
      {"empty", {}, zcore::kCorruptRecord},
      {"one byte", {1}, zcore::kCorruptRecord},
      {"count above the list", claims_more, zcore::kCorruptRecord},
      {"huge table count", huge_table, zcore::kOk},
      {"all ones", Bytes(64, 0xFF), zcore::kCorruptRecord},
  };
  for (const Row& r : rows) {
    SpeedPatternTile tile(nullptr);
    // A bad segment list refuses the whole package, while a bad table only leaves the tables empty
    // and the decode still answers kOk. For the empty row data() may be null, with size 0.
    EXPECT_EQ(tile.decode(r.bytes.data(), static_cast<uint32_t>(r.bytes.size()), q13()), r.result) << r.what;
    if (r.result != 0) {
      EXPECT_EQ(tile.count(), 0u) << r.what;
    }
    for (uint32_t i = 0; i < tile.count(); ++i) EXPECT_TRUE(is_empty(tile.table(0, i))) << r.what;
  }
}

class SpeedPatternCacheTest : public zgeo_test::ManagerTest {
 protected:
  // Package 86 at level 13 in `tiles` QNodes side by side, each with one
  // segment of the first level-14 child whose speeds name the tile.
  void open(uint32_t tiles) {
    zgeo_fixtures::QNodeTree tree;
    for (uint32_t i = 0; i < tiles; ++i) {
      SpeedPatternSegment s;
      s.id = seg(56, 3, q14_in(q13(i), 0));
      // Up to and including hour 12 the speed is the tile's number, from 13 on it is 90. A morning
      // lookup therefore shows which tile answered.
      s.days[0] = {{12}, {1, 1}, {static_cast<uint8_t>(i), 90}};
      s.days[1] = {{}, {1}, {44}};
      s.days[2] = {{}, {1}, {66}};
      tree.node(q13(i)).add(zcore::kSpeedPatternPackage, zgeo_fixtures::write_speed_pattern_package({s}));
    }
    const Bytes header = zgeo_test::header_body({{21, 10, 0, 0xFF}, {zcore::kSpeedPatternPackage, 13, 0, 0xFF}});
    ASSERT_EQ(init(manager, header, tree), zcore::kOk);
  }
  // Caches and routers are given its address; as locals of the test bodies they are destroyed
  // before this member.
  zcore::GMapDataManager manager;
};

TEST_F(SpeedPatternCacheTest, SpeedsByWeekdayAndHour) {
  open(3);
  zcore::SpeedPatternCache cache(&manager, 50);
  // The segment lies in tile 2, so the speed 2 at hour 8 proves that the right one of the three
  // tiles was read. Weekdays 7 and 200 have no table and answer 1.
  const ElementId s = seg(56, 3, q14_in(q13(2), 0));
  struct Row {
    uint8_t weekday, hour;
    zcore::Status result;
    uint8_t speed;
  } rows[] = {{0, 8, 0, 2}, {3, 13, 0, 90}, {4, 8, 0, 44}, {5, 8, 0, 66}, {6, 23, 0, 66}, {7, 8, 1, 0}, {200, 8, 1, 0}};
  for (const Row& r : rows) {
    uint8_t speed = 0;
    EXPECT_EQ(cache.get_speed(s, r.weekday, r.hour, speed), r.result) << int(r.weekday) << " " << int(r.hour);
    if (r.result == 0) {
      EXPECT_EQ(speed, r.speed);
    }
  }
  uint8_t speed = 0;
  EXPECT_EQ(cache.get_speed(seg(56, 4, s.qnr), 0, 8, speed), 1u);                   // no such segment
  EXPECT_EQ(cache.get_speed(seg(56, 3, q14_in(q13(9), 0)), 0, 8, speed), 1u);       // no package
  EXPECT_EQ(cache.count(), 1u);  // one tile read, the failed one not kept
  // Child 3 is not the child that holds the segment; it still leads to the same tile object, since
  // the lookup goes by the level-13 QNode around it.
  EXPECT_EQ(cache.get_tile(q14_in(q13(2), 3)), cache.get_tile(q13(2)));  // a level-14 QNode's tile
  EXPECT_EQ(cache.get_tile(zcore::qnr_to_level(q13(2), 12)), nullptr);    // coarser than the tiles
}

TEST_F(SpeedPatternCacheTest, The52ndTileEvictsTheOldest) {
  open(52);
  zcore::SpeedPatternCache cache(&manager, 50);
  // Tiles 0 to 50 fill the cache to its limit, one more than the 50 passed in, without evicting
  // any.
  for (uint32_t i = 0; i < 51; ++i) ASSERT_NE(cache.get_tile(q13(i)), nullptr) << i;
  EXPECT_EQ(cache.count(), 51u);  // capacity plus one
  EXPECT_EQ(cache.tile_qnr(0), q13(0));
  zcore::SpeedPatternTile* again = cache.get_tile(q13(5));
  EXPECT_EQ(cache.count(), 51u);  // found, nothing read
  ASSERT_NE(cache.get_tile(q13(51)), nullptr);
  EXPECT_EQ(cache.count(), 51u);
  EXPECT_EQ(cache.tile_qnr(0), q13(1));
  EXPECT_EQ(cache.tile_qnr(50), q13(51));
  // The same pointer as before: evicting tile 0 neither moved nor reread tile 5.
  EXPECT_EQ(cache.get_tile(q13(5)), again);
  uint8_t speed = 0;
  // The status has to be asserted as well, because the speed expected of tile 0 is 0, the value
  // the variable starts with.
  ASSERT_EQ(cache.get_speed(seg(56, 3, q14_in(q13(0), 0)), 1, 3, speed), 0u);  // read again, evicting tile 1
  EXPECT_EQ(speed, 0);
  EXPECT_EQ(cache.tile_qnr(0), q13(2));
}

}  // namespace

namespace {

// The router's speed factors from the patterns at its departure and from
// a vertex's average speed (80 km/h).
TEST_F(SpeedPatternCacheTest, RouterSpeedFactorsAtTheDeparture) {
  open(2);
  zcore::GRouter router(&manager);
  // Tile 1 is used because its morning speed, 1 km/h, is low enough to push the factor past 16
  // bits.
  const ElementId s = seg(56, 3, q14_in(q13(1), 0));
  zcore::Vertex v(s);
  v.speed = 80;
  zcore::GDateTime departure;
  // The expected factors are 256000 divided by the speed, rounded down: 80 gives 3200, 90 gives
  // 2844 (from 2844.4) and 66 gives 3878 (from 3878.8). At 1 km/h the result, 256000, is held to
  // 65535.
  struct Row {
    uint16_t options;
    uint32_t day;  // December 2026: the 28th is a Monday
    uint32_t hour;
    uint16_t pattern, average;
  } rows[] = {
      {0x0080, 28, 8, 65535, 3200},  // Monday before noon: 1 km/h (the tile number), held to 16 bits
      {0x0080, 28, 13, 2844, 3200},  // Monday afternoon: 90 km/h
      {0x0080, 1, 8, 5818, 3200},    // Friday: 44 km/h (January 2027)
      {0x0080, 2, 8, 3878, 3200},    // Saturday: 66 km/h
      {0x0080, 27, 23, 3878, 3200},  // Sunday
      {0x0000, 27, 8, 0, 3200},      // no patterns; average speeds are always on
  };
  for (const Row& r : rows) {
    // Each row passes its own options to prepare before it sets the departure, so a single router
    // serves them all, and the last row gets pattern 0 although Sunday's table has a speed.
    ASSERT_EQ(router.prepare({0, 0}, {1000, 1000}, r.options), zcore::kOk);
    // The day alone selects the month: above 20 it is December 2026, otherwise January 2027.
    ASSERT_EQ(departure.date.set(r.day, r.day > 20 ? 12 : 1, r.day > 20 ? 2026 : 2027), 0u);
    departure.time.hour = r.hour;
    router.set_departure(&departure);
    const zcore::VertexSpeedFactors f = router.speed_factors(v);
    EXPECT_EQ(f.pattern, r.pattern) << r.day << " " << r.hour;
    EXPECT_EQ(f.average, r.average) << r.day << " " << r.hour;
  }
}

}  // namespace
