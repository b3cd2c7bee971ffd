// Parses an arbitrary street-geometry reply: a reply that parses has
// points and at most the allowed names, and written out again by the
// reply writer it parses into the same geometry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixtures/GuardedBytes.h"
#include "fixtures/QsReplyWriter.h"
#include "traffic/query/QSGeometryReply.h"
#include "traffic/query/QSProtocol.h"

using namespace zcore;
using namespace zcore::internal;

// Parses the input into r, copies r's fields into the writer's struct f, and parses the written
// bytes into s for comparison with r. Input that the first parse refuses ends the run quietly. A
// refusal by the second parse aborts, because those bytes describe a geometry the parser has
// already taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const zgeo_fixtures::GuardedBytes bytes(data, size);
  QSGeometryReply r;
  if (parse_qs_geometry_reply(bytes.data(), static_cast<uint32_t>(bytes.size()), r) != 0) return 0;
  if (r.points.empty() || r.names.size() > kQSMaxGeometryNames) std::abort();

  zgeo_fixtures::QsGeometryReplyFields f;
  f.country = r.country;
  f.table = r.table;
  f.location = r.location;
  f.direction = r.direction;
  f.extent = r.extent;
  for (const GString& n : r.names) f.names.emplace_back(n.c_str(), n.length());
  f.element_ids = std::vector<ElementId>(r.element_ids.begin(), r.element_ids.end());
  f.points = std::vector<PackedGeoCoordinate>(r.points.begin(), r.points.end());
  const zgeo_fixtures::Bytes again = zgeo_fixtures::QsReplyWriter::write(f);
  QSGeometryReply s;
  if (parse_qs_geometry_reply(again.data(), static_cast<uint32_t>(again.size()), s) != 0) std::abort();
  // Names and element ids are compared by count, points by count here and by value below. The
  // count check has to come first, since the loop runs to s.points.size() while indexing r.points
  // too.
  if (s.country != r.country || s.location != r.location || s.extent != r.extent || s.names.size() != r.names.size() ||
      s.element_ids.size() != r.element_ids.size() || s.points.size() != r.points.size())
    std::abort();
  for (uint32_t i = 0; i < s.points.size(); ++i)
    if (!(s.points[i] == r.points[i])) std::abort();
  return 0;
}
