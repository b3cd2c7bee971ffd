// The road-segment package of one QNode: gamma item count, the items' id
// list, the two 5-bit Rice parameters of the polylines, then per item its
// "ends here" bit and its polyline.
#include <cstdlib>

#include "common/Qnr.h"
#include "fixtures/RicePolylineWriter.h"
#include "fixtures/SegmentIdWriter.h"
#include "fixtures/StreetAttrWriter.h"
#include "osm2cdt/DatasetBuilder.h"

namespace zgeo_osm {
namespace {

uint32_t magnitude(uint32_t to, uint32_t from, uint32_t shift) {
  const int32_t d = zcore::coordinate_delta(to, from) / (1 << shift);
  return static_cast<uint32_t>(std::abs(static_cast<int64_t>(d)));
}

}  // namespace

zgeo_fixtures::Bytes segment_package(uint32_t qnr, uint32_t shift, const std::vector<SegmentItem>& items) {
  zcore::PackedGeoCoordinate centre;
  zcore::qnr_center(qnr, centre);
  const uint32_t cx = centre.x, cy = centre.y;
  std::vector<uint32_t> first, delta;
  for (const SegmentItem& item : items) {
    first.push_back(magnitude(item.points[0].x, cx, shift));
    first.push_back(magnitude(item.points[0].y, cy, shift));
    for (size_t i = 1; i < item.points.size(); ++i) {
      delta.push_back(magnitude(item.points[i].x, item.points[i - 1].x, shift));
      delta.push_back(magnitude(item.points[i].y, item.points[i - 1].y, shift));
    }
  }
  const uint32_t k_first = zgeo_fixtures::shortest_rice_width(first);
  const uint32_t k_delta = zgeo_fixtures::shortest_rice_width(delta);

  zgeo_fixtures::BitWriter w;
  w.write_gamma(static_cast<uint32_t>(items.size()));
  std::vector<zcore::ElementId> ids;
  for (const SegmentItem& item : items) ids.push_back(item.id);
  zgeo_fixtures::write_segment_ids(w, ids);
  w.write_bits(k_first, 5);
  w.write_bits(k_delta, 5);
  const zgeo_fixtures::RicePolylineWriter polyline(qnr, shift, k_first, k_delta);
  for (const SegmentItem& item : items) {
    w.write_bit(item.ends_here);
    polyline.write(w, item.points);
  }
  return w.bytes();
}

}  // namespace zgeo_osm
