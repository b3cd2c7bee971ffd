// The message source's resolution of a message's location over a written
// dataset, with the loopback server as the query service: the resolved
// body, one street-geometry request per unresolvable call, and names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "traffic/TmcServerFixture.h"
#include "traffic/location/GTmcLocationResolver.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

std::string narrow(const GString& s) {
  std::string out;
  for (uint32_t i = 0; i < s.length(); ++i) out += static_cast<char>(s.c_str()[i]);
  return out;
}

using TMCResolveLocationTest = TmcServerTest;

}  // namespace

// Location 100 with extent 3: A and C, then B at 101 and E of the east
// tile at 102. A, B and E run on from each other into one polyline from
// A's start to E's end; C lies apart and stays out of it.
TEST_F(TMCResolveLocationTest, ResolvesElementsNamesAndPolyline) {
  open_source();
  TMCMessage m = message_at(13, 1, 100, 0, 3);
  TMCMessage earlier = m;
  const GGeoArea_bbox area = block_area();
  ASSERT_EQ(source->resolve_location(m, area, nullptr), 0);
  const auto seg = zgeo_fixtures::TmcSample::segments();
  EXPECT_EQ(std::vector<ElementId>(m.get_elements().begin(), m.get_elements().end()),
            (std::vector<ElementId>{seg[0], seg[2], seg[1], seg[4]}));
  const std::vector<PackedGeoCoordinate> line = {at(20000, 100000), p1, at(200000, 110000), border,
                                                 at(kTile + 90000, 120000)};
  EXPECT_EQ(std::vector<PackedGeoCoordinate>(m.get_points().begin(), m.get_points().end()), line);
  std::vector<std::string> names;
  for (const GString& n : m.get_names()) names.push_back(narrow(n));
  EXPECT_EQ(names.size(), 4u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Main St"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "B7 / East Rd"), names.end());
  EXPECT_TRUE(earlier.get_elements().empty()) << "a copy taken before keeps its body";
  EXPECT_TRUE(server.requests().empty());

  // Resolved already: nothing changes, nothing is sent.
  const TMCMessageBody* body = &m.body();
  EXPECT_EQ(source->resolve_location(m, area, nullptr), 0);
  EXPECT_EQ(&m.body(), body);
  EXPECT_FALSE(http->has_active_transaction());
}

// The negative direction from 102 takes E, then A at 101 and B and C at
// 100; the polyline is oriented from the first element holding its first
// point (E, open both ways: unchanged).
TEST_F(TMCResolveLocationTest, NegativeDirectionFollowsNegativeNeighbours) {
  open_source();
  TMCMessage m = message_at(0xFF, 1, 102, 1, 3);
  ASSERT_EQ(source->resolve_location(m, block_area(), nullptr), 0);
  EXPECT_EQ(m.get_elements().size(), 4u);
  EXPECT_EQ(m.get_points().size(), 5u);
}

// Each call on a location that does not resolve sends one request naming
// the area's centre and a radius of 1000 m.
TEST_F(TMCResolveLocationTest, UnresolvableLocationSendsOneRequestPerCall) {
  open_source();
  TMCMessage m = message_at(13, 1, 999, 1, 2);
  const GGeoArea_bbox area = block_area();
  for (uint32_t call = 1; call <= 2; ++call) {
    EXPECT_EQ(source->resolve_location(m, area, nullptr), -1);
    ASSERT_TRUE(process_until_idle());
    ASSERT_EQ(server.requests().size(), call);
  }
  const SeenGeometryRequest r = geometry_requests()[0];
  EXPECT_EQ(r.country, 13u);
  EXPECT_EQ(r.table, 1u);
  EXPECT_EQ(r.location, 999u);
  EXPECT_EQ(r.direction, 1u);
  EXPECT_EQ(r.extent, 2u);
  EXPECT_EQ(r.x, area.x + area.width / 2);
  EXPECT_EQ(r.y, area.y + area.height / 2);
  EXPECT_EQ(r.radius, 1000u);
  EXPECT_TRUE(m.get_elements().empty());
}

// Without a resolver (a source without map data) nothing resolves and
// nothing is sent.
TEST_F(TMCResolveLocationTest, WithoutResolverFails) {
  open_source();
  TMCMessageSource plain(http.get());
  EXPECT_EQ(plain.resolver(), nullptr);
  TMCMessage m = message_at(13, 1, 100, 0, 1);
  EXPECT_EQ(plain.resolve_location(m, block_area(), nullptr), -1);
  EXPECT_FALSE(http->has_active_transaction());
  EXPECT_TRUE(server.requests().empty());
}

// Elements of one road and route name give one name: the network is three
// roads, two named "Ring" on route "B2" and one "Ring" without route.
TEST_F(TMCResolveLocationTest, NamesAreOnePerRoadAndRouteName) {
  const uint32_t c = tile(0, 0);
  net = zgeo_fixtures::RoadNetworkWriter();
  net.add({id(53, 0, c), {at(1000, 1000), at(2000, 1000)}, 3, 0, 0, 0, 0, "Ring", "B2"});
  net.add({id(53, 1, c), {at(2000, 1000), at(3000, 1000)}, 3, 0, 0, 0, 0, "Ring", "B2"});
  net.add({id(53, 2, c), {at(3000, 1000), at(4000, 1000)}, 3, 0, 0, 0, 0, "Ring", ""});
  zgeo_fixtures::TmcTableSpec t;
  t.segments = {id(53, 0, c), id(53, 1, c), id(53, 2, c)};
  t.tables = {{13, 1}};
  t.locations = {{0, 100, std::nullopt, std::nullopt, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}}};
  table_bytes = zgeo_fixtures::tmc_table_package(t);
  open_source();
  TMCMessage m = message_at(13, 1, 100, 0, 1);
  ASSERT_EQ(source->resolve_location(m, block_area(), nullptr), 0);
  std::vector<std::string> names;
  for (const GString& n : m.get_names()) names.push_back(narrow(n));
  EXPECT_EQ(names, (std::vector<std::string>{"B2 / Ring", "Ring"}));
  EXPECT_EQ(m.get_points().size(), 4u);
}
