// Seeds for fuzz_qs_geometry_reply: well-formed street-geometry replies,
// raw and hexadecimal, with and without names and ids.
#include "fixtures/QsReplyWriter.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_qs_geometry_reply) {
  using namespace zgeo_fixtures;
  zgeo_seeds::Seeds seeds;
  QsGeometryReplyFields f;
  f.location = 12767;
  f.direction = 1;
  f.extent = 2;
  f.names = {u"A 9", u"E 51 / A 9"};
  f.element_ids = std::vector<zcore::ElementId>{{0x35000004, 0x1A2B3C4D}, {0x36000000, 0x1A2B3C4E}};
  f.points = std::vector<zcore::PackedGeoCoordinate>{{100, 200}, {300, 400}, {500, 600}};
  // One set of fields is written twice, so these two seeds differ only in their encoding.
  for (bool hex : {false, true}) {
    f.hex = hex;
    const Bytes b = QsReplyWriter::write(f);
    seeds.emplace_back(b.begin(), b.end());
  }
  // The loop leaves hex set, so it is cleared before the third reply is written. That one keeps
  // the location, direction, extent and points but has neither names nor ids.
  f.hex = false;
  f.names.clear();
  f.element_ids.reset();
  const Bytes b = QsReplyWriter::write(f);
  seeds.emplace_back(b.begin(), b.end());
  return seeds;
}
