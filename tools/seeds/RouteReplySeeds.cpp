// Seeds for fuzz_route_reply: replies of a few elements, raw and
// hexadecimal, with UTF-16 and Latin-1 names, a ferry, bit 0x80, speeds and
// a nested junction list; and a junction list alone.
#include "fixtures/RouteReplyWriter.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_route_reply) {
  using namespace zgeo_fixtures;
  zgeo_seeds::Seeds seeds;
  RouteReplyElement a;
  a.id = zcore::ElementId{zcore::make_index_word(6, 9), 0x1655A262};
  a.road_name = u"Boulevard";
  a.points = {{0x89884E47u, 0x6558F966u}, {0x89884F00u, 0x6558FA00u}};
  a.average_speed = 12;
  a.speed_limit = 14;
  RouteReplyElement b = a;
  b.id = zcore::ElementId{zcore::make_index_word(62, 1), 0x1655A263};
  b.road_name = u"Qu\u00e9";
  b.latin1_names = true;
  b.route_name = u"D6";
  b.attributes = 3 | 0x80;
  b.points = {{0x89884F00u, 0x6558FA00u}, {0x89885000u, 0x6558FB00u}, {0x89885100u, 0x6558FB80u}};
  RouteReplyElement j = a;
  j.id = zcore::ElementId{zcore::make_index_word(5, 2), 0x1655A264};
  b.junctions = std::vector<RouteReplyElement>{j, a};
  RouteReplyFields f;
  f.elements = {a, b};
  for (bool hex : {false, true}) {
    f.hex = hex;
    const Bytes r = RouteReplyWriter::write(f);
    seeds.emplace_back(r.begin(), r.end());
  }
  const Bytes list = RouteReplyWriter::write_junctions({j, a});
  seeds.emplace_back(list.begin(), list.end());
  return seeds;
}
