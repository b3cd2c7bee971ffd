// The road-segment package of one QNode through the fixture library's
// segment-package writer, with the Rice parameters that code its polylines
// shortest.
#include <cstdlib>

#include "common/geometry/Qnr.h"
#include "fixtures/SegmentPackageWriter.h"
#include "fixtures/StreetAttrWriter.h"
#include "osm2cdt/DatasetBuilder.h"

namespace zgeo_osm {
namespace {

// Dividing rather than shifting right makes the quotient truncate toward zero, so both directions
// give the same size: with shift 9, deltas of 700 and -700 both yield 1. Widening before std::abs
// keeps the most negative 32-bit value defined.
uint32_t magnitude(uint32_t to, uint32_t from, uint32_t shift) {
  const int32_t d = zcore::coordinate_delta(to, from) / (1 << shift);
  return static_cast<uint32_t>(std::abs(static_cast<int64_t>(d)));
}

}  // namespace

zgeo_fixtures::Bytes segment_package(uint32_t qnr, uint32_t shift, const std::vector<SegmentItem>& items) {
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(qnr, centre);
  std::vector<uint32_t> first, delta;
  std::vector<zgeo_fixtures::SegmentItem> out;
  // Every item needs at least one point, as points[0] is read unchecked. First points are measured
  // from the tile centre and later ones from their predecessor, in separate lists, because each
  // list gets its own Rice parameter; x and y share it.
  for (const SegmentItem& item : items) {
    first.push_back(magnitude(item.points[0].x, centre.x, shift));
    first.push_back(magnitude(item.points[0].y, centre.y, shift));
    for (size_t i = 1; i < item.points.size(); ++i) {
      delta.push_back(magnitude(item.points[i].x, item.points[i - 1].x, shift));
      delta.push_back(magnitude(item.points[i].y, item.points[i - 1].y, shift));
    }
    zgeo_fixtures::SegmentItem written;
    written.id = item.id;
    written.ends = item.ends_here;
    written.points = item.points;
    out.push_back(std::move(written));
  }
  zgeo_fixtures::PackageTile tile;
  tile.qnr = qnr;
  tile.shift = shift;
  tile.first_parameter = zgeo_fixtures::shortest_rice_width(first);
  tile.delta_parameter = zgeo_fixtures::shortest_rice_width(delta);
  return zgeo_fixtures::segment_package(out, tile);
}

}  // namespace zgeo_osm
