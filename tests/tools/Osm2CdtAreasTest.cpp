// The builder's area packages from a small extract, read back with the
// engine's readers: a park mapped as a multipolygon with a hole, a
// building across a level-14 tile border, a coastline crossing the box
// (the sea to its south) and a coastline chain that cannot be closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/geometry/QnrTile.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "render/layers/areas/AreaPackage.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// The level-14 column border at 7.4267578 degrees east runs through the
// building (ways 20); the box is 7.39 to 7.45 E, 43.72 to 43.75 N.
const char* kAreas = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.741' lon='7.400'/>
  <node id='2' lat='43.742' lon='7.440'/>
  <node id='11' lat='43.730' lon='7.405'/>
  <node id='12' lat='43.7302' lon='7.415'/>
  <node id='13' lat='43.736' lon='7.4148'/>
  <node id='14' lat='43.7358' lon='7.4052'/>
  <node id='15' lat='43.732' lon='7.408'/>
  <node id='16' lat='43.7321' lon='7.411'/>
  <node id='17' lat='43.734' lon='7.4109'/>
  <node id='18' lat='43.7339' lon='7.4081'/>
  <node id='21' lat='43.7300' lon='7.4263'/>
  <node id='22' lat='43.7301' lon='7.4273'/>
  <node id='23' lat='43.7304' lon='7.4272'/>
  <node id='24' lat='43.7303' lon='7.4264'/>
  <node id='31' lat='43.7250' lon='7.380'/>
  <node id='32' lat='43.7262' lon='7.410'/>
  <node id='33' lat='43.7271' lon='7.430'/>
  <node id='34' lat='43.7280' lon='7.460'/>
  <node id='41' lat='43.745' lon='7.430'/>
  <node id='42' lat='43.746' lon='7.440'/>
  <way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/></way>
  <way id='10'><nd ref='11'/><nd ref='12'/><nd ref='13'/><nd ref='14'/><nd ref='11'/></way>
  <way id='11'><nd ref='15'/><nd ref='16'/><nd ref='17'/><nd ref='18'/><nd ref='15'/></way>
  <way id='20'><nd ref='21'/><nd ref='22'/><nd ref='23'/><nd ref='24'/><nd ref='21'/><tag k='building' v='yes'/></way>
  <way id='30'><nd ref='31'/><nd ref='32'/><nd ref='33'/><tag k='natural' v='coastline'/></way>
  <way id='31'><nd ref='33'/><nd ref='34'/><tag k='natural' v='coastline'/></way>
  <way id='40'><nd ref='41'/><nd ref='42'/><tag k='natural' v='coastline'/></way>
  <relation id='50'><member type='way' ref='10' role='outer'/><member type='way' ref='11' role='inner'/>
    <tag k='type' v='multipolygon'/><tag k='leisure' v='park'/></relation>
</osm>
)";

// The level fixes the tile size, so it has to be the level the package is stored at; otherwise the
// lookup in read_areas asks for another QNode.
uint32_t qnr_at(PackedGeoCoordinate p, uint32_t level) {
  zcore::QnrTile t;
  t.set_coordinate(p, level);
  return t.qnr();
}

using Polygon = std::vector<PackedGeoCoordinate>;

// Even-odd containment.
bool contains(const Polygon& poly, PackedGeoCoordinate p) {
  bool in = false;
  // The index j trails i and starts at the last vertex, so the closing edge is tested without the
  // first point being repeated. For an empty polygon the wrapped j is never used, as the loop does
  // not run.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // Coordinates are unsigned; as doubles their differences can go negative instead of wrapping.
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    // The one-sided comparison counts a vertex exactly at p.y for only one of two edges passing
    // through it, and skips horizontal edges, so yj - yi is not zero in the division. A seam
    // walked both ways between an outer ring and its hole toggles twice and cancels out.
    if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (p.y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// The polygons (with their tags) of an area package of a QNode.
std::vector<std::pair<uint32_t, Polygon>> read_areas(zcore::GMapDataManager& m, uint32_t qnr, uint32_t package,
                                                      zcore::AreaKind kind) {
  std::vector<std::pair<uint32_t, Polygon>> out;
  zcore::GPackageRef ref;
  // A missing or empty package gives an empty list, not a failure; callers that need polygons
  // assert the count themselves.
  if (m.get_package(qnr, package, ref) != 0 || ref.empty()) return out;
  zcore::AreaPackage p;
  p.open_bytes(ref.data(), ref.size(), qnr, m.format_version(), m.package_table(false).shift(package));
  std::vector<PackedGeoCoordinate> buffer(256);
  // The points are copied into a Polygon because the buffer ends with this function. If the walk
  // fails, the failure is recorded with the package number and the polygons gathered so far are
  // still returned.
  EXPECT_TRUE(p.walk(kind, buffer.data(), 256, [&](uint32_t tag, const PackedGeoCoordinate* pts, uint32_t n) {
    out.push_back({tag, Polygon(pts, pts + n)});
  })) << package;
  return out;
}

// Each test gets its own fixture and directory, and has to call convert() before it opens the
// dataset at out, which is empty until then.
class Osm2CdtAreasTest : public ::testing::Test {
 protected:
  zgeo_osm::ConvertSummary convert() {
    in = dir.path("areas.osm");
    out = dir.path("areas.cdt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the converter opens it.
    std::ofstream(in, std::ios::binary) << kAreas;
    zgeo_osm::ConvertOptions o;
    o.input = in;
    o.output = out;
    // West, south, east, north. The coast runs from 7.380 to 7.460 E, so it enters and leaves
    // through the sides of this box.
    o.box = zgeo_osm::GeoBox{7.39, 43.72, 7.45, 43.75};
    return zgeo_osm::convert_osm(o);
  }
  TempDir dir;
  std::string in, out;
};

// Ways 30 and 31 share node 33 and form one chain across the box, which gives the single sea
// polygon. Way 40 has both ends inside the box, so neither end reaches a border along which it
// could be closed.
TEST_F(Osm2CdtAreasTest, OpenCoastlineChainIsNamedAndLeftOut) {
  const zgeo_osm::ConvertSummary s = convert();
  ASSERT_EQ(s.areas.open_chains.size(), 1u);
  EXPECT_NE(s.areas.open_chains[0].find("40"), std::string::npos) << s.areas.open_chains[0];
  EXPECT_EQ(s.areas.sea_polygons, 1u);
  // The building counts once here although it is stored as a piece in each of two tiles. A missing
  // package key makes at() throw, which also fails the test.
  EXPECT_EQ(s.areas.buildings.at(72), 1u);
}

TEST_F(Osm2CdtAreasTest, ParkWithHoleReadsBack) {
  convert();
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    EXPECT_EQ(m.package_level(67, false), 14);
    // The park spans 7.405 to 7.415 E and its tile 7.4048 to 7.4268 E, so the ring is not cut and
    // one polygon is expected.
    const uint32_t qnr = qnr_at(at(43.733, 7.41), 14);
    const auto parks = read_areas(m, qnr, 67, zcore::AreaKind::kBlocks);
    ASSERT_EQ(parks.size(), 1u);
    const Polygon& p = parks[0].second;
    // The outer and inner corners are kept exactly (quantised to 32 units).
    for (const auto& [lat, lon] : std::vector<std::pair<double, double>>{
             {43.730, 7.405}, {43.7302, 7.415}, {43.736, 7.4148}, {43.732, 7.408}, {43.734, 7.4109}}) {
      EXPECT_NE(std::find(p.begin(), p.end(), at(lat, lon)), p.end()) << lat << " " << lon;
    }
    // The remainders are taken before the bitwise or, so the result is zero only when both
    // coordinates are multiples of 32.
    for (const PackedGeoCoordinate& q : p) EXPECT_EQ(q.x % 32 | q.y % 32, 0u);
    // Between the outer ring and the hole, so one polygon has to carry both rings for this and the
    // next check to hold.
    EXPECT_TRUE(contains(p, at(43.731, 7.407)));
    EXPECT_FALSE(contains(p, at(43.733, 7.4095)));  // in the hole
    EXPECT_FALSE(contains(p, at(43.738, 7.41)));
  });
}

TEST_F(Osm2CdtAreasTest, BuildingOnATileBorderIsCutAlongIt) {
  convert();
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    const uint32_t west = qnr_at(at(43.7302, 7.4265), 14), east = qnr_at(at(43.7302, 7.4271), 14);
    ASSERT_NE(west, east);
    zcore::QnrTile e;
    e.set_qnr(east);
    // The left edge of the east tile is also the right edge of the west one.
    const uint32_t border = e.left;
    for (uint32_t qnr : {west, east}) {
      const auto pieces = read_areas(m, qnr, 72, zcore::AreaKind::kBuildings);
      ASSERT_EQ(pieces.size(), 1u) << qnr;
      EXPECT_EQ(pieces[0].first, 0u);  // building=yes: class 0
      uint32_t on_border = 0;
      for (const PackedGeoCoordinate& q : pieces[0].second) {
        // Points on the border itself belong to both pieces, hence the inclusive comparisons.
        EXPECT_TRUE(qnr == west ? q.x <= border : q.x >= border);
        on_border += q.x == border;
      }
      // The border crosses the four-cornered outline twice, and each piece keeps both crossing
      // points.
      EXPECT_EQ(on_border, 2u) << qnr;
    }
    // Nothing in the other building styles.
    EXPECT_TRUE(read_areas(m, west, 77, zcore::AreaKind::kBuildings).empty());
    EXPECT_TRUE(read_areas(m, west, 78, zcore::AreaKind::kBuildings).empty());
  });
}

TEST_F(Osm2CdtAreasTest, SeaLiesSouthOfTheCoastInEveryBand) {
  convert();
  with_dataset(out, [&](zcore::GMapDataManager& m) {
    // Pairs of package and level; the same coast is checked at each of the four levels.
    const std::vector<std::pair<uint32_t, uint32_t>> bands = {{64, 14}, {36, 12}, {16, 10}, {4, 8}};
    for (const auto& [package, level] : bands) {
      EXPECT_EQ(m.package_level(package, false), level) << package;
      // Two points on each side, some close to the coast: at 7.40 E it runs at about 43.7258 N, so
      // 43.7245 is sea, and at 7.43 E it passes node 33 at 43.7271 N, so 43.7285 is land.
      for (const auto& [lat, lon, sea] : std::vector<std::tuple<double, double, bool>>{
               {43.722, 7.42, true}, {43.7245, 7.40, true}, {43.740, 7.42, false}, {43.7285, 7.43, false}}) {
        const PackedGeoCoordinate p = at(lat, lon);
        bool inside = false;
        // A tile may hold several water pieces, so one containing the point is enough; a tile
        // without the package counts as land.
        for (const auto& [tag, poly] : read_areas(m, qnr_at(p, level), package, zcore::AreaKind::kWaterAreas))
          inside = inside || contains(poly, p);
        EXPECT_EQ(inside, sea) << package << " " << lat << " " << lon;
      }
    }
  });
}

}  // namespace
}  // namespace zgeo_test

#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

namespace zgeo_test {
namespace {

// The building package and class of a building value, as docs/formats.md
// ("Areas") lists them.
std::pair<uint32_t, uint32_t> building_style(const std::string& v) {
  const std::vector<std::pair<std::vector<std::string>, std::pair<uint32_t, uint32_t>>> table = {
      {{"public", "civic", "government", "school", "university", "college", "kindergarten", "hospital"}, {72, 1}},
      {{"train_station", "transportation"}, {72, 5}},
      {{"church", "cathedral", "chapel", "mosque", "synagogue", "temple"}, {72, 6}},
      {{"industrial", "warehouse", "manufacture"}, {77, 1}},
      {{"commercial", "retail", "office"}, {77, 5}},
      {{"hotel"}, {77, 10}},
      {{"greenhouse"}, {78, 0}},
      {{"ruins", "construction"}, {78, 3}},
  };
  for (const auto& [values, style] : table)
    if (std::find(values.begin(), values.end(), v) != values.end()) return style;
  // Values not in the table, "yes" among them, share the plain style.
  return {72, 0};
}

// Whether a polyline of map points meets the tile (a point inside it or a
// segment crossing it).
bool meets(const std::vector<PackedGeoCoordinate>& line, const zcore::QnrTile& t) {
  // Doubles keep the far edges from wrapping and allow negative differences below.
  const double x0 = t.left, y0 = t.bottom, x1 = x0 + 2.0 * t.half_width, y1 = y0 + 2.0 * t.half_height;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y, dx = double(line[i + 1].x) - ax, dy = double(line[i + 1].y) - ay;
    // The range lo to hi is the part of the segment, from 0 at its start to 1 at its end, still
    // inside the tile sides tested so far. For a tile from x = 0 to 100, a segment from x = -50 to
    // 50 gets lo = 50/100 = 0.5 from the left side, while the right side gives 1.5 and leaves hi
    // at 1.
    double lo = 0, hi = 1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    bool out = false;
    for (int k = 0; k < 4 && !out; ++k) {
      // Parallel to this side: the segment is out only if it starts beyond it, and dividing by
      // zero is avoided.
      if (p[k] == 0) out = q[k] < 0;
      else if (p[k] < 0) lo = std::max(lo, q[k] / p[k]);
      else hi = std::min(hi, q[k] / p[k]);
    }
    // Strict, so a segment that merely touches a corner does not count.
    if (!out && lo < hi) return true;
  }
  return false;
}

// Buildings of the extract (closed ways and the outer ways of multipolygon
// relations), read with libosmium directly: style and outline pieces.
struct OsmBuilding {
  // Package and class, in the order building_style returns them.
  std::pair<uint32_t, uint32_t> style;
  // One closed line for a way; for a relation one line per member way, left unjoined.
  std::vector<std::vector<PackedGeoCoordinate>> lines;
};

std::vector<OsmBuilding> osm_buildings(const std::string& path) {
  using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
  Index index;
  osmium::handler::NodeLocationsForWays<Index> locations{index};
  // Ways may refer to nodes the extract lacks; this keeps them from throwing, and the way handler
  // skips their invalid locations.
  locations.ignore_errors();
  std::map<int64_t, std::vector<PackedGeoCoordinate>> ways;
  std::vector<OsmBuilding> out;
  std::vector<std::pair<std::string, std::vector<int64_t>>> relations;
  // A local struct cannot use the function's local variables, so it reaches the result containers
  // through pointers set below.
  struct Handler : osmium::handler::Handler {
    std::map<int64_t, std::vector<PackedGeoCoordinate>>* ways;
    std::vector<OsmBuilding>* out;
    std::vector<std::pair<std::string, std::vector<int64_t>>>* relations;
    void way(const osmium::Way& w) {
      std::vector<PackedGeoCoordinate> line;
      for (const osmium::NodeRef& n : w.nodes())
        if (n.location().valid()) line.push_back(zgeo_osm::map_point({n.location().x(), n.location().y()}, 0));
      const char* b = w.tags().get_value_by_key("building");
      // Four references are the least for a closed ring, a triangle with its first node repeated.
      // The line is copied here because the next statement moves it into the way map.
      if (b && std::string(b) != "no" && w.is_closed() && w.nodes().size() >= 4) out->push_back({building_style(b), {line}});
      (*ways)[w.id()] = std::move(line);
    }
    void relation(const osmium::Relation& r) {
      const char* b = r.tags().get_value_by_key("building");
      const char* type = r.tags().get_value_by_key("type");
      if (!b || std::string(b) == "no" || !type || std::string(type) != "multipolygon") return;
      std::vector<int64_t> members;
      // Members with an empty or unusual role count as outer; only "inner" is left out.
      for (const osmium::RelationMember& m : r.members())
        if (m.type() == osmium::item_type::way && std::string(m.role()) != "inner") members.push_back(m.ref());
      relations->push_back({b, members});
    }
  } handler;
  handler.ways = &ways;
  handler.out = &out;
  handler.relations = &relations;
  osmium::io::Reader reader{osmium::io::File(path)};
  // The location handler has to come first, as it fills in the node positions that the way handler
  // reads.
  osmium::apply(reader, locations, handler);
  reader.close();
  // Relations are resolved after the whole file is read, when every way is known. Members absent
  // from the extract are skipped; with none left the building has no lines and an extent of 0.
  for (const auto& [value, members] : relations) {
    OsmBuilding b{building_style(value), {}};
    for (int64_t id : members)
      if (ways.count(id)) b.lines.push_back(ways[id]);
    out.push_back(std::move(b));
  }
  return out;
}

// The larger side of a building's box in map units.
int64_t extent(const OsmBuilding& b) {
  uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
  for (const auto& l : b.lines)
    for (const PackedGeoCoordinate& p : l) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // Without points the start values remain, x1 = 0 below x0, and the extent is 0.
  return x1 < x0 ? 0 : std::max<int64_t>(int64_t{x1} - x0, int64_t{y1} - y0);
}

TEST(Osm2CdtMonacoAreas, BuildingsPerClassMatchTheExtractInChosenTiles) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  TempDir dir;
  zgeo_osm::ConvertOptions o;
  o.input = input;
  o.output = dir.path("monaco.cdt");
  zgeo_osm::convert_osm(o);
  const std::vector<OsmBuilding> buildings = osm_buildings(input);
  // Tiles of Monaco-Ville, the harbour and Monte Carlo.
  const std::vector<std::pair<double, double>> tiles = {{43.7311, 7.4197}, {43.7398, 7.4270}, {43.7470, 7.4330}};
  with_dataset(o.output, [&](zcore::GMapDataManager& m) {
    for (const auto& [lat, lon] : tiles) {
      zcore::QnrTile t;
      t.set_coordinate(at(lat, lon, 0), 14);
      std::map<std::pair<uint32_t, uint32_t>, uint32_t> expected, written;
      for (const OsmBuilding& b : buildings) {
        if (extent(b) < 128) continue;  // below twice the simplification tolerance: not written
        // A building counts once per tile however many of its lines meet it, and again in each
        // further tile, matching the pieces the builder cuts at tile borders.
        if (std::any_of(b.lines.begin(), b.lines.end(), [&](const auto& l) { return meets(l, t); })) ++expected[b.style];
      }
      for (uint32_t package : {72u, 77u, 78u}) {
        for (const auto& [c, poly] : read_areas(m, t.qnr(), package, zcore::AreaKind::kBuildings)) ++written[{package, c}];
      }
      // Without this check a tile with no expected buildings would pass the loop below untested.
      ASSERT_FALSE(expected.empty()) << lat << " " << lon;
      for (const auto& [style, n] : expected) {
        // The assembler leaves out rings that are broken (self-crossing or
        // not closing): a handful of the 4,000 buildings of a tile.
        EXPECT_LE(written[style], n) << lat << " " << lon << " package " << style.first << " class " << style.second;
        // At least 99.5 percent in whole numbers: of 400 buildings 2 may be missing (398 * 1000 =
        // 400 * 995), while below 200 none may.
        EXPECT_GE(written[style] * 1000, n * 995) << lat << " " << lon << " package " << style.first << " class " << style.second;
      }
      // The other direction: no package and class may appear that the extract does not call for.
      for (const auto& [style, n] : written) EXPECT_TRUE(expected.count(style)) << style.first << " " << style.second;
    }
  });
}

}  // namespace
}  // namespace zgeo_test
