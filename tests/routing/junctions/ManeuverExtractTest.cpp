// Maneuvers on the converted extracts: every route of the route pairs is
// walked maneuver by maneuver, and on north-bayreuth every motorway exit
// the builder wrote is driven from the motorway element onto its link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/exits/ExitDecoder.h"
#include "mapdata/exits/GExitInfo.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/RoadNetwork.h"
#include "osm2cdt/RouteTexts.h"
#include "routing/ConvertedExtracts.h"
#include "routing/nodes/Bearing.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/nodes/NodeGeometry.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::ElementId;
using zcore::GRoadElement;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zcore::PackedGeoCoordinate;

class ManeuverExtractTest : public zgeo_test::ConvertedExtracts<ManeuverExtractTest> {};

// Whether a route exists is read from the node chain and not from the poll status, so an error
// that leaves no nodes comes back as false. The bound on the polls keeps a search that is never
// done from hanging the test.
bool calculate(GRouteLeg& leg, const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  leg.set_start(a, nullptr, 0, nullptr);
  leg.set_target(b, nullptr);
  bool done = false;
  for (uint32_t i = 0; i < 1000000 && !done; ++i)
    if (leg.poll(done, 1000) != zcore::kOk) break;
  return leg.first_node() != nullptr;
}

TEST_F(ManeuverExtractTest, EveryRouteOfThePairs) {
  for (const char* file : zgeo_test::kExtracts) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_DATA(file);
    with_route_pairs(file, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect&,
                               const std::vector<zgeo_fixtures::RoutePair>& pairs) {
      std::map<uint32_t, uint32_t> kinds;
      uint32_t routes = 0, maneuvers = 0;
      for (const auto& pair : pairs) {
        GRouteLeg leg(&manager);
        // A pair without a route is passed over and not failed; the minimum of routes after the
        // loop keeps the test from passing on skipped pairs alone.
        if (!calculate(leg, pair.a, pair.b)) continue;
        ++routes;
        GRouteNode* node = nullptr;
        uint32_t distance = 0, sum = 0, count = 0;
        // The node and distance go in by reference and each call moves them on. The first call
        // must give the departure at distance 0, which is why it leaves the loop body before the
        // checks on flag and kind. The distances of all calls together must add up to the leg's
        // length.
        while (leg.next_maneuver(node, distance)) {
          sum += distance;
          if (count++ == 0) {
            EXPECT_EQ(node, leg.first_node()) << "the departure";
            EXPECT_EQ(distance, 0u);
            continue;
          }
          ASSERT_NE(node->flags & zcore::node_flag::kManeuver, 0u);
          ASSERT_GT(node->kind(), 1u);
          ASSERT_LE(node->kind(), 12u);
          ++kinds[node->kind()];
          ++maneuvers;
          // Stops a walk that goes round in a circle; the assertion leaves the lambda at once.
          ASSERT_LT(count, 100000u);
        }
        // The count includes the departure, so a route with three further maneuvers ends with a
        // count of 4, and index 3 must be the leg's last node.
        EXPECT_EQ(count > 1 ? leg.maneuver_nodes()[count - 1] : nullptr, leg.last_node());
        EXPECT_EQ(sum, leg.length_m());
        for (GRouteNode* n = leg.first_node(); n; n = n->next_node())
          EXPECT_EQ(n->branch_count(), 0u) << "branches freed";
      }
      EXPECT_GT(routes, 150u);
      std::string k;
      char buf[32];
      for (auto [kind, c] : kinds) std::snprintf(buf, sizeof buf, " %u:%u", kind, c), k += buf;
      std::printf("%s: %u routes, %u maneuvers; kinds%s\n", file, routes, maneuvers, k.c_str());
    });
  }
}

// A road element in driving direction.
struct Driven {
  // The record keeps its points in drawn order; only the accessors turn them round. With five
  // points and reversed set, point(0) is p[4] and point(4) is p[0].
  GRoadElement record;
  bool reversed = false;
  PackedGeoCoordinate point(uint32_t k) const {
    const auto& p = *record.points();
    return reversed ? p[p.size() - 1 - k] : p[k];
  }
  PackedGeoCoordinate first() const { return point(0); }
  PackedGeoCoordinate last() const { return point(record.point_count() - 1); }
  // Needs two points or more, since it takes the bearing of the last span. record_of and
  // straightest_onward refuse shorter records for this reason.
  double end_bearing() const { return zcore::bearing(point(record.point_count() - 2), last()); }
};

// The element's own record (the first of its junction list).
bool record_of(zcore::GSegmentResolver& resolver, const ElementId& id, GRoadElement& out) {
  zcore::GVector<GRoadElement> list;
  if (resolver.get_junction_segments(id, 0, list) != zcore::kOk || list.empty() || list[0].point_count() < 2)
    return false;
  out = list[0];
  return true;
}

// Told apart by the connector bit of the attributes: connectors to follow a ramp to its end, the
// others to find the road it joins there.
enum class Roads { kConnectors, kOthers, kAny };

// The straightest of the roads (of a kind, other than `except`) that can be
// driven away from where `from` ends.
bool straightest_onward(zcore::GSegmentResolver& resolver, const Driven& from, Roads roads, Driven& out,
                        const ElementId* except = nullptr) {
  zcore::GVector<GRoadElement> list;
  // Asks for the junction at the end the drive arrives at: 1 is the drawn end, 0 the drawn start,
  // which is where a reversed element ends.
  if (resolver.get_junction_segments(from.record.id, from.reversed ? 0 : 1, list) != zcore::kOk) return false;
  const PackedGeoCoordinate j = from.last();
  double best = 1e9;
  bool found = false;
  // Entry 0 is the element itself, as record_of relies on too, so starting at 1 keeps the drive
  // from turning back on the road it came by.
  for (uint32_t i = 1; i < list.size(); ++i) {
    const GRoadElement& c = list[i];
    const bool is_connector = (c.attributes & zcore::kRoadConnector) != 0;
    if (c.point_count() < 2 || (except && zcore::same_segment(c.id, *except))) continue;
    if ((roads == Roads::kConnectors && !is_connector) || (roads == Roads::kOthers && is_connector)) continue;
    // The low two bits say which way may be driven: 1 as drawn, 2 against it, 3 both. A road
    // touching the junction with its first point needs 1 or 3, one touching with its last point
    // needs 2 or 3; others cannot be driven away from here.
    const uint32_t code = c.attributes & 3;
    const auto& p = *c.points();
    Driven d{c, false};
    if (p[0] == j && (code == 1 || code == 3)) {
      d.reversed = false;
    } else if (p[p.size() - 1] == j && (code == 2 || code == 3)) {
      d.reversed = true;
    } else {
      continue;
    }
    // The turn is brought into one full circle and then folded to its size on either side.
    // Arriving at 350 degrees and leaving at 10 gives -340, then 20; a turn of 300 counts as 60.
    // On equal turns the earlier road in the list stays.
    double turn = zcore::bearing(d.first(), d.point(1)) - from.end_bearing();
    if (turn < 0) turn += zcore::kRouteTwoPi;
    const double off = turn > zcore::kRoutePi ? zcore::kRouteTwoPi - turn : turn;
    if (off < best) best = off, out = d, found = true;
  }
  return found;
}

// The point `metres` along the driven roads from the end of `from`, the
// straightest road on at each junction.
PackedGeoCoordinate beyond(zcore::GSegmentResolver& resolver, Driven from, double metres) {
  for (int step = 0; step < 50; ++step) {
    Driven next;
    if (!straightest_onward(resolver, from, Roads::kAny, next)) return from.last();
    for (uint32_t k = 0; k + 1 < next.record.point_count(); ++k) {
      const double m = zcore::metres_between(next.point(k), next.point(k + 1));
      // With 200 m to go and spans of 120 m and 150 m, the first leaves 80 m and the point lies
      // 80/150 along the second. The remainder stays above zero, so a span of no length is never
      // divided by.
      if (m >= metres) {
        const double f = metres / m;
        const PackedGeoCoordinate a = next.point(k), b = next.point(k + 1);
        // Map units are unsigned, so a difference to the west wraps; read as int32_t it is
        // negative again. From 1000 to 900 at half way: -100, then -50, and the unsigned sum comes
        // to 950. The product passes through int32_t because converting a negative double straight
        // to unsigned is undefined.
        return {a.x + static_cast<uint32_t>(static_cast<int32_t>(f * static_cast<int32_t>(b.x - a.x))),
                a.y + static_cast<uint32_t>(static_cast<int32_t>(f * static_cast<int32_t>(b.y - a.y)))};
      }
      metres -= m;
    }
    from = next;
  }
  return from.last();
}

// Empty or absent texts match nothing, not even each other, so two motorways without a route name
// are not taken for the same route.
bool same_text(const zcore::GString* a, const zcore::GString* b) {
  if (!a || !b || a->length() == 0) return false;
  return a->length() == b->length() && std::equal(a->data(), a->data() + a->length(), b->data());
}

std::string utf8(const zcore::GString& s) {
  std::string out;
  for (uint32_t i = 0; i < s.length(); ++i) out += static_cast<char>(s.data()[i] < 0x80 ? s.data()[i] : '?');
  return out;
}
// Gives one question mark per character by dropping the continuation bytes: the two bytes of "ü"
// become a single one, as utf8() makes of its one unit. The expected texts can then be compared
// with the decoded ones.
std::string ascii(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) out += static_cast<char>(c);
    else if ((c & 0xC0) != 0x80) out += '?';
  }
  return out;
}

TEST_F(ManeuverExtractTest, MotorwayExitsOfNorthBayreuth) {
  const char* file = "north-bayreuth.osm.gz";
  SKIP_WITHOUT_DATA(file);
  // The junction nodes and the links leaving them, from the extract itself.
  const zgeo_osm::OsmExtract osm = zgeo_osm::read_osm_file(zgeo_test::source(file));
  // Keyed by map coordinates, so that the end point of a decoded road finds its junction without
  // any id of the extract. The pointers reach into osm, which outlives the map.
  std::map<std::pair<uint32_t, uint32_t>, const zgeo_osm::OsmJunction*> junction_at;
  for (const auto& j : osm.junctions) {
    auto it = osm.nodes.find(j.id);
    if (it == osm.nodes.end()) continue;
    const PackedGeoCoordinate p = zgeo_osm::map_point(it->second);
    junction_at[{p.x, p.y}] = &j;
  }
  // Keyed by the node where driving starts: a negative oneway runs against the node order, so such
  // a way starts at its last node.
  std::unordered_map<int64_t, std::vector<const zgeo_osm::RoadTags*>> links_from;
  for (const auto& w : osm.ways)
    if (w.road.link && w.road.road_class == 0 && w.nodes.size() > 1)
      links_from[w.road.oneway < 0 ? w.nodes.back() : w.nodes.front()].push_back(&w.road);

  with_extract(file, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect& bounds) {
    zcore::GSegmentResolver resolver(&manager);
    const uint32_t level = manager.package_level(71, false);
    ASSERT_LE(level, 15u);
    uint32_t x0, y0, x1, y1;
    zcore::qnr_split(zcore::qnr_from_point({bounds.x, bounds.y}, level), x0, y0);
    zcore::qnr_split(zcore::qnr_from_point({bounds.x + bounds.width, bounds.y + bounds.height}, level), x1, y1);
    std::map<uint32_t, uint32_t> kinds;
    uint32_t records = 0, with_directions = 0, ends_in_link = 0;
    // The two corners of the bounds may come out in either order per axis, hence the minimum and
    // maximum.
    for (uint32_t x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
      for (uint32_t y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        zcore::GCachedDecoder* d = manager.acquire_decoder(zcore::qnr_make(x, y, level), 71);
        if (!d) continue;
        const auto* exits = dynamic_cast<const zcore::ExitDecoder*>(d);
        // A decoder of another type makes the cast null and the loop is skipped, while the
        // reference is still released below.
        for (uint32_t i = 0; exits && i < exits->record_count(); ++i) {
          const zcore::GExitInfo& r = *exits->record(i);
          ++records;
          SCOPED_TRACE(utf8(r.first_text) + " " + utf8(r.second_text));
          ASSERT_EQ(r.ids.size(), 2u);
          Driven motorway, link;
          ASSERT_TRUE(record_of(resolver, r.ids[0], motorway.record));
          ASSERT_TRUE(record_of(resolver, r.ids[1], link.record));
          motorway.reversed = (motorway.record.attributes & 3) == 2;
          // Anything that does not start at the motorway's end is assumed to be drawn towards it;
          // the assertion that follows proves the assumption.
          link.reversed = !((*link.record.points())[0] == motorway.last());
          ASSERT_EQ(link.first(), motorway.last()) << "the link leaves where the motorway element ends";
          const PackedGeoCoordinate j = motorway.last();
          auto jt = junction_at.find({j.x, j.y});
          ASSERT_NE(jt, junction_at.end()) << "a junction node of the extract";
          auto lt = links_from.find(jt->second->id);
          ASSERT_NE(lt, links_from.end());

          // The link's end and what the ramp rule expects there.
          Driven last_link = link;
          double ramp_m = zcore::span_exact(*link.record.points(), 0, link.record.point_count() - 1);
          // Follows connectors alone until none leads on, adding up their lengths; the bound of 50
          // ends a ring of connectors.
          for (int s = 0; s < 50; ++s) {
            Driven next;
            if (!straightest_onward(resolver, last_link, Roads::kConnectors, next)) break;
            last_link = next;
            ramp_m += zcore::span_exact(*next.record.points(), 0, next.record.point_count() - 1);
          }
          Driven onto;
          const bool onto_highway =
              straightest_onward(resolver, last_link, Roads::kOthers, onto) && onto.record.is_base_road_class();
          // Where no other road leaves the junction (the motorway ends in
          // its link in the data), no exit is passed: the road is followed.
          Driven other;
          // The link itself is excepted, so this tells whether any other road can be driven from
          // the junction.
          const bool road_on = straightest_onward(resolver, motorway, Roads::kAny, other, &r.ids[1]);
          // The target lies past the ramp's end, so that the route has to cover the ramp and go on
          // along the road behind it.
          const PackedGeoCoordinate target = beyond(resolver, last_link, 200);

          GRouteLeg leg(&manager);
          ASSERT_TRUE(calculate(leg, motorway.first(), target));
          GRouteNode* node = nullptr;
          uint32_t distance = 0;
          // The results are dropped on purpose: the kinds are read below from the nodes, after the
          // walk has gone through the whole route.
          while (leg.next_maneuver(node, distance)) {}
          GRouteNode* at = nullptr;
          for (GRouteNode* n = leg.first_node(); n; n = n->next_node())
            if (zcore::same_segment(n->element->id, r.ids[0]) && n->next_node() &&
                zcore::same_segment(n->next_node()->element->id, r.ids[1]))
              at = n;
          ASSERT_NE(at, nullptr) << "the route takes the link";
          // Onto another motorway: a change over at most 200 m; on the
          // same route the highway continues.
          uint32_t expected = 9;
          // The order decides where several cases hold. A 350 m ramp onto a motorway of the same
          // route gives 11, and so does one of 180 m; with different route names 180 m gives 10
          // and 350 m stays at 9.
          if (!road_on)
            expected = 1;
          else if (onto_highway && same_text(motorway.record.route_name(), onto.record.route_name()))
            expected = 11;
          else if (onto_highway && ramp_m <= 200)
            expected = 10;
          ++kinds[at->kind()];
          EXPECT_EQ(at->kind(), expected) << "ramp " << ramp_m << " m, onto a motorway " << onto_highway;

          if (!road_on) {
            ++ends_in_link;
            continue;
          }
          zcore::GExitInfo* sign = at->get_signpost(false, false);
          ASSERT_NE(sign, nullptr);
          EXPECT_EQ(utf8(sign->first_text), ascii(jt->second->ref));
          std::vector<std::string> got, want;
          uint32_t k = 0;
          // The call moves k on itself and returns null after the last entry. Empty entries are
          // dropped here and in the expected list alike.
          while (const zcore::GString* t = sign->next_direction(k))
            if (t->length()) got.push_back(utf8(*t));
          const std::vector<std::string> refs = zgeo_osm::split_ref(lt->second[0]->destination_ref, true);
          const std::vector<std::string> dests = zgeo_osm::split_ref(lt->second[0]->destination);
          // Places and road numbers pair up by position, up to the longer list.
          for (size_t n = 0; n < std::max(dests.size(), refs.size()); ++n) {
            // Places {Hof, Selb} with the single number {B 2} give Hof, B 2, Selb: the place comes
            // first in each pair.
            if (n < dests.size() && !dests[n].empty()) want.push_back(ascii(dests[n]));
            if (n < refs.size() && !refs[n].empty()) want.push_back(ascii(refs[n]));
          }
          EXPECT_EQ(got, want);
          if (!got.empty()) ++with_directions;
        }
        // Released after the last record, as the loop holds references into the decoder's records.
        d->remove_reference();
      }
    // Without this, an extract with no exit records would pass with nothing checked.
    EXPECT_GT(records, 0u);
    std::string k;
    char buf[32];
    for (auto [kind, c] : kinds) std::snprintf(buf, sizeof buf, " %u:%u", kind, c), k += buf;
    std::printf("north-bayreuth: %u exit records, %u with directions, %u where the motorway ends in the link; "
                "kinds at the exits%s\n",
                records, with_directions, ends_in_link, k.c_str());
  });
}

}  // namespace
