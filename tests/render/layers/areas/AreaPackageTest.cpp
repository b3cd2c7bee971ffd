// The area package writers read back exactly by the layers' reader, in
// both layouts and for every family; corrupt and truncated packages are
// refused without reading past their end.
#include <gtest/gtest.h>

#include <vector>

#include "common/geometry/QnrTile.h"
#include "fixtures/AreaPackageWriter.h"
#include "render/layers/areas/AreaPackage.h"

using namespace zcore;
using zgeo_fixtures::AreaRecord;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::Points;

namespace {

// Points go through a package writer into bytes, and read_all walks those bytes with AreaPackage
// and collects one Read per polygon or polyline for comparison with the input. Tile supplies the
// QNode number and places points around its centre in steps that match the coordinate shift, so
// the comparison can be exact. Later tests break the agreement between writer and reader, by
// version, length or buffer size, and expect a refusal. The last one checks the limits the writers
// themselves enforce.
struct Read {
  uint32_t tag;
  Points points;
  bool operator==(const Read&) const = default;
};

// Points sit at whole multiples of unit from the centre. Callers pass 1 << shift, so a shift of 5
// gives steps of 32 and no point has low bits that the shift would lose.
struct Tile {
  uint32_t qnr = 0;
  PackedGeoCoordinate centre;
  Tile(uint32_t level, uint32_t shift_units) {
    QnrTile t;
    t.set_coordinate({0x8547A000u, 0x5F1C0000u}, level);
    qnr = t.qnr();
    centre = t.center();
    unit = shift_units;
  }
  uint32_t unit;
  PackedGeoCoordinate at(int32_t dx, int32_t dy) const {
    // Negative offsets rely on unsigned wraparound: -10 times 32 becomes 2^32 - 320, and adding it
    // to the centre moves the point back by 320.
    return {centre.x + static_cast<uint32_t>(dx) * unit, centre.y + static_cast<uint32_t>(dy) * unit};
  }
};

// Every polygon or polyline of a package, with its tag; false when the
// reader refused it.
bool read_all(const Bytes& bytes, AreaKind kind, uint32_t qnr, uint32_t version, uint32_t shift, std::vector<Read>& out) {
  AreaPackage package;
  package.open_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()), qnr, version, shift);
  // 256 entries cover the 255 points an old-layout walk asks for. The 300-point sample ring is
  // larger than this buffer and must still arrive in a single callback.
  std::vector<PackedGeoCoordinate> buffer(256);
  // The callback copies the points, because the buffer is gone once this function returns.
  return package.walk(kind, buffer.data(), static_cast<uint32_t>(buffer.size()),
                      [&](uint32_t tag, const PackedGeoCoordinate* p, uint32_t n) { out.push_back({tag, Points(p, p + n)}); });
}

std::vector<Points> sample_polygons(const Tile& t) {
  Points ring;
  // x advances by 7 while y jumps, starting 0, -850, -1700, 150, so the steps between neighbours
  // vary in size and sign.
  for (int32_t i = 0; i < 300; ++i) ring.push_back(t.at(i * 7 - 1000, (i % 13) * 50 - (i % 3) * 900));
  // The single point is the smallest polygon tried, and it lies far from the other two.
  return {{t.at(-10, -10), t.at(10, -10), t.at(10, 10), t.at(-10, 10)}, ring, {t.at(3000, -4000)}};
}

TEST(AreaPackageTest, NewLayoutPolygonsReadBackExactly) {
  for (uint32_t shift : {0u, 5u}) {
    const Tile t(14, 1u << shift);
    const std::vector<Points> polygons = sample_polygons(t);
    zgeo_fixtures::PackageTile tile = zgeo_fixtures::shortest_polygon_tile(polygons, {t.qnr, shift});
    // Blocks and water areas share one new layout, so the same bytes are read as both kinds and
    // carry tag 0 in each.
    for (AreaKind kind : {AreaKind::kBlocks, AreaKind::kWaterAreas}) {
      std::vector<Read> read;
      ASSERT_TRUE(read_all(zgeo_fixtures::polygon_package(polygons, tile), kind, t.qnr, 50000, shift, read));
      ASSERT_EQ(read.size(), polygons.size());
      for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], (Read{0, polygons[i]})) << shift << " " << i;
    }
  }
}

TEST(AreaPackageTest, BuildingsReadBackGroupedByClass) {
  const Tile t(14, 1);
  const std::vector<Points> p = sample_polygons(t);
  // Classes go in as 9, 0, 15, 0 and come back as 0, 0, 9, 15. The two of class 0 keep their
  // written order, p[1] before p[0].
  const std::vector<zgeo_fixtures::BuildingPolygon> buildings = {{9, p[0]}, {0, p[1]}, {15, p[2]}, {0, p[0]}};
  std::vector<Read> read;
  // The last two tile values go to the writer alone; read_all is told only the QNode, version and
  // shift, so the bytes must carry whatever else the reader needs.
  ASSERT_TRUE(read_all(zgeo_fixtures::building_package(buildings, {t.qnr, 0, 11, 4}), AreaKind::kBuildings, t.qnr,
                       60000, 0, read));
  const std::vector<Read> expected = {{0, p[1]}, {0, p[0]}, {9, p[0]}, {15, p[2]}};
  EXPECT_EQ(read, expected);
}

struct OldCase {
  AreaKind kind;
  uint32_t version;
  std::vector<uint32_t> tags;
};

TEST(AreaPackageTest, OldLayoutRecordsReadBackExactly) {
  // Unlike the new building layout, old records return in written order, so the tags 3, 15, 0 are
  // deliberately unsorted.
  const std::vector<OldCase> cases = {
      {AreaKind::kBlocks, 40001, {0, 0}},
      {AreaKind::kBuildings, 40001, {3, 15, 0}},
      {AreaKind::kWaterAreas, 40001, {1, 0}},
      {AreaKind::kWaterAreas, 30041, {0, 1}},  // with the id list
  };
  for (uint32_t shift : {0u, 4u}) {
    const Tile t(14, 1u << shift);
    Points long_line;
    // 255 points is the longest polyline an old record can carry; the writer refuses 256.
    for (int32_t i = 0; i < 255; ++i) long_line.push_back(t.at(i * 40 - 5000, (i * i) % 700));
    const std::vector<Points> group = {{t.at(-10, -10), t.at(10, -10), t.at(10, 10)}, long_line, {t.at(5, 5)}};
    for (const OldCase& c : cases) {
      std::vector<AreaRecord> records;
      std::vector<Read> expected;
      for (uint32_t tag : c.tags) {
        records.push_back({tag, group});
        // Every polyline of a record is reported separately under the record's tag, so two tags
        // with this group of three give six reads.
        for (const Points& p : group) expected.push_back({tag, p});
      }
      const zgeo_fixtures::PackageTile tile{t.qnr, shift};
      const Bytes bytes = c.kind == AreaKind::kBlocks      ? zgeo_fixtures::old_block_package(records, tile)
                          : c.kind == AreaKind::kBuildings ? zgeo_fixtures::old_building_package(records, tile)
                                                           : zgeo_fixtures::old_waterarea_package(records, tile, c.version);
      std::vector<Read> read;
      ASSERT_TRUE(read_all(bytes, c.kind, t.qnr, c.version, shift, read)) << int(c.kind) << " " << c.version;
      EXPECT_EQ(read, expected) << int(c.kind) << " " << c.version << " shift " << shift;
    }
  }
}

TEST(AreaPackageTest, WaterIdListDependsOnTheVersion) {
  // A package written for 30041 carries the list; read as 40001 it does not
  // read back, and the other way round.
  const Tile t(14, 1);
  const std::vector<AreaRecord> records = {{1, {{t.at(0, 0), t.at(9, 0), t.at(9, 9)}}}};
  std::vector<Read> a, b;
  const bool with = read_all(zgeo_fixtures::old_waterarea_package(records, {t.qnr}, 30041), AreaKind::kWaterAreas, t.qnr,
                             40001, 0, a);
  // The wrong version may be refused or may yield other points; either passes. Only a faithful
  // copy of the record fails the check.
  EXPECT_FALSE(with && a.size() == 1 && a[0] == (Read{1, records[0].polylines[0]}));
  // With matching versions the same record reads back, which shows that the mismatch above comes
  // from the version and not from the data.
  ASSERT_TRUE(read_all(zgeo_fixtures::old_waterarea_package(records, {t.qnr}, 40001), AreaKind::kWaterAreas, t.qnr,
                       40001, 0, b));
  EXPECT_EQ(b.size(), 1u);
}

TEST(AreaPackageTest, TruncatedPackagesAreRefused) {
  const Tile t(14, 1);
  const std::vector<Points> p = sample_polygons(t);
  const std::vector<std::pair<AreaKind, Bytes>> packages = {
      {AreaKind::kBlocks, zgeo_fixtures::polygon_package(p, {t.qnr})},
      {AreaKind::kBuildings, zgeo_fixtures::building_package({{2, p[0]}, {5, p[1]}}, {t.qnr})},
  };
  for (const auto& [kind, bytes] : packages) {
    // Cuts start with an empty package and always leave at least two bytes missing.
    for (size_t cut = 0; cut + 1 < bytes.size(); cut += 7) {
      // The shortened copy has its own allocation, so a read past its end leaves the buffer
      // instead of landing in the rest of the package.
      const Bytes head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      std::vector<Read> read;
      EXPECT_FALSE(read_all(head, kind, t.qnr, 50000, 0, read)) << int(kind) << " cut " << cut;
    }
  }
  std::vector<Read> read;
  const Bytes old = zgeo_fixtures::old_block_package({{0, {p[0]}}}, {t.qnr});
  EXPECT_FALSE(read_all(Bytes(old.begin(), old.end() - 2), AreaKind::kBlocks, t.qnr, 40001, 0, read));
  // An old-layout walk needs room for 255 points.
  PackedGeoCoordinate small[16];
  AreaPackage package;
  package.open_bytes(old.data(), static_cast<uint32_t>(old.size()), t.qnr, 40001, 0);
  // The only polygon here has 4 points and would fit into 16, so the refusal depends on the
  // buffer's capacity and not on the data.
  EXPECT_FALSE(package.walk(AreaKind::kBlocks, small, 16, [](uint32_t, const PackedGeoCoordinate*, uint32_t) {}));
}

TEST(AreaPackageTest, WritersRefuseWhatTheLayoutCannotCarry) {
  const Tile t(14, 1);
  const Points square = {t.at(0, 0), t.at(1, 0), t.at(1, 1)};
  // Each call goes just past one limit: no polygons at all, class 16 where 15 is the highest,
  // water tag 2 where only 0 and 1 exist, and 256 points where 255 fit.
  EXPECT_THROW(zgeo_fixtures::polygon_package({}, {t.qnr}), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::building_package({{16, square}}, {t.qnr}), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::old_building_package({{16, {square}}}, {t.qnr}), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::old_waterarea_package({{2, {square}}}, {t.qnr}, 40001), std::invalid_argument);
  EXPECT_THROW(zgeo_fixtures::old_block_package({{0, {Points(256, t.at(0, 0))}}}, {t.qnr}), std::invalid_argument);
}

}  // namespace
