// The message source's measures on messages and the server geometry, over
// a written dataset with the loopback server as the query service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "fixtures/QsReplyWriter.h"
#include "traffic/TmcServerFixture.h"
#include "traffic/location/GTmcLocationResolver.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::QsGeometryReplyFields;
using zgeo_fixtures::QsReplyWriter;

namespace {

using TMCMessageSourceTest = TmcServerTest;

// A message resolved by hand: a name, an element and the points.
TMCMessage resolved(const std::vector<PackedGeoCoordinate>& points) {
  TMCMessage m;
  TMCMessageBody body;
  body.names.push_back(GString(u"Ring"));
  body.element_ids.push_back({make_index_word(53, 0), 0x10000001});
  for (const auto& p : points) body.points.push_back(p);
  m.set_body(body);
  m.event_code = 401;
  return m;
}

// An area far from the network: no tables there.
GGeoArea_bbox far_area() { return GGeoArea_bbox(0x10000000, 0x10000000, 0x10040000, 0x10040000); }

}  // namespace

TEST_F(TMCMessageSourceTest, ConstructorKeepsSelectorAndLookahead) {
  open_source();
  EXPECT_EQ(source->text_selector(), 7u);
  EXPECT_EQ(source->get_lookahead_km(), 25u);
  ASSERT_NE(source->resolver(), nullptr);
  EXPECT_TRUE(source->resolver()->enabled());
  EXPECT_TRUE(source->messages.empty());
}

// An empty body where there are no tables: -1, and one request each call.
TEST_F(TMCMessageSourceTest, EmptyBodyWithoutTablesRequestsEachTime) {
  open_source();
  TMCMessage m;
  m.event_code = 401;
  uint32_t metres = 5;
  for (uint32_t call = 1; call <= 3; ++call) {
    EXPECT_EQ(source->distance_to(m, far_area(), {0, 0}, metres), -1);
    ASSERT_TRUE(process_until_idle());
    EXPECT_EQ(server.requests().size(), call);
  }
  EXPECT_EQ(metres, 5u);
  const SeenGeometryRequest r = geometry_requests().back();
  EXPECT_EQ(r.country, 0xFFu);
  EXPECT_EQ(r.table, 0xFFFFu);
  EXPECT_EQ(r.radius, 1000u);
}

// Three points: the box around them, and the distance to the nearest of
// them, not to the segments between them.
TEST_F(TMCMessageSourceTest, BoundsAndDistanceOfAThreePointPolyline) {
  open_source();
  const PackedGeoCoordinate a = at(0, 0), b = at(200000, 0), c = at(200000, 100000);
  TMCMessage m = resolved({a, b, c});
  GGeoArea_bbox box;
  EXPECT_EQ(source->bounds_of(m, block_area(), box), 0);
  EXPECT_EQ(box.x, a.x);
  EXPECT_EQ(box.y, a.y);
  EXPECT_EQ(box.width, 200000u);
  EXPECT_EQ(box.height, 100000u);

  const PackedGeoCoordinate mid = at(100000, 0);  // on the first segment
  uint32_t metres = 0;
  EXPECT_EQ(source->distance_to(m, block_area(), mid, metres), 0);
  EXPECT_EQ(metres, std::min(distance_m(mid, a), distance_m(mid, b)));
  EXPECT_GT(metres, 100u);
  EXPECT_TRUE(server.requests().empty());
}

// A resolved message without points: bounds are all ones with size 1 x 1
// and distance is -1 with its output at 0xFFFFFFFF.
TEST_F(TMCMessageSourceTest, NoPoints) {
  open_source();
  TMCMessage m = resolved({});
  GGeoArea_bbox box(5, 5, 9, 9);
  EXPECT_EQ(source->bounds_of(m, block_area(), box), -1);
  EXPECT_EQ(box.x, 0xFFFFFFFFu);
  EXPECT_EQ(box.y, 0xFFFFFFFFu);
  EXPECT_EQ(box.width, 1u);
  EXPECT_EQ(box.height, 1u);
  uint32_t metres = 0;
  EXPECT_EQ(source->distance_to(m, block_area(), {0, 0}, metres), -1);
  EXPECT_EQ(metres, 0xFFFFFFFFu);
}

// A message whose events are forecasts only is not displayable; one with
// an information event is.
TEST_F(TMCMessageSourceTest, ForecastOnlyIsNotDisplayable) {
  TMCMessage m;
  m.event_code = 107;  // forecast
  m.further_events.push_back(TMCEvent{107, -1});
  EXPECT_FALSE(TMCMessageSource::is_displayable(m));
  m.further_events.push_back(TMCEvent{1, -1});
  EXPECT_TRUE(TMCMessageSource::is_displayable(m));
}

// The server's geometry is stored under the location its reply repeats;
// the next resolution installs it without another request. A reply for
// another location is stored but not used.
TEST_F(TMCMessageSourceTest, StoredServerGeometryResolvesWithoutRequest) {
  open_source();
  server.set_responder([](const HttpRequestRecord& request, HttpReply& reply) {
    const SeenGeometryRequest r = decode_geometry_request(request.target);
    QsGeometryReplyFields f;
    f.country = static_cast<uint16_t>(r.country);
    f.table = static_cast<uint16_t>(r.table);
    f.location = static_cast<uint16_t>(r.location);
    f.direction = static_cast<uint16_t>(r.direction);
    f.extent = static_cast<uint16_t>(r.extent);
    f.names = {u"Server Rd"};
    f.element_ids = std::vector<ElementId>{{make_index_word(55, 9), 0x12345678}};
    f.points = std::vector<PackedGeoCoordinate>{{10, 20}, {30, 40}};
    const zgeo_fixtures::Bytes body = QsReplyWriter::write(f);
    reply.body.assign(body.begin(), body.end());
    return true;
  });
  TMCMessage m = message_at(13, 1, 999, 1, 2);
  GGeoArea_bbox box;
  EXPECT_EQ(source->bounds_of(m, block_area(), box), -1);
  ASSERT_TRUE(process_until_idle());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(source->location_context().stored_count(), 1u);

  EXPECT_EQ(source->bounds_of(m, block_area(), box), 0);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_FALSE(http->has_active_transaction());
  ASSERT_EQ(m.get_elements().size(), 1u);
  EXPECT_EQ(m.get_elements()[0].qnr, 0x12345678u);
  ASSERT_EQ(m.get_names().size(), 1u);
  EXPECT_EQ(std::u16string(m.get_names()[0].c_str()), u"Server Rd");
  EXPECT_EQ(m.get_table_number(), 1u);
  EXPECT_EQ(box.x, 10u);
  EXPECT_EQ(box.width, 20u);

  // Another direction is another location.
  TMCMessage other = message_at(13, 1, 999, 0, 2);
  EXPECT_EQ(source->resolve_location(other, block_area(), &source->location_context()), -1);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(source->location_context().stored_count(), 2u);
}

// A failed transfer stores nothing and tells the client.
TEST_F(TMCMessageSourceTest, FailedGeometryReplyStoresNothing) {
  open_source();
  HttpReply reply;
  reply.status = 500;
  server.set_reply("qs.localhost", "/qs", reply);
  TMCMessage m = message_at(13, 1, 999, 1, 2);
  EXPECT_EQ(source->resolve_if_wanted(m, block_area(), &source->location_context()), -1);
  ASSERT_TRUE(process_until_idle());
  EXPECT_EQ(source->location_context().stored_count(), 0u);
  EXPECT_EQ(source->geometry_client().failed, 1u);
}
