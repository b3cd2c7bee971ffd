#pragma once
// Walks one road segment's polyline from its start to its end across the
// nodes it crosses: in each node the segment decoder gives the segment's
// parts there; at the end of a part that does not end the segment the walk
// crosses the nearer tile border of the last point into the neighbour and
// goes on with that node's part nearest to the point. A node is never walked
// a fifth time.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

class GMapDataManager;
struct SegmentPart;

class GSegmentGeometryReader {
 public:
  static constexpr uint32_t kMaxVisits = 4;

  explicit GSegmentGeometryReader(GMapDataManager* manager);
  ~GSegmentGeometryReader() = default;
  GSegmentGeometryReader(const GSegmentGeometryReader&) = delete;
  GSegmentGeometryReader& operator=(const GSegmentGeometryReader&) = delete;

  // Empties points, then appends every point of the segment in order; qnrs,
  // when given, receives the distinct nodes walked in walking order. The
  // status of start when it fails; otherwise 0, also when the walk stops
  // early (a neighbour without a segment decoder or the segment's parts, a
  // fifth visit), points then holding what was read up to there.
  // kOutOfMemory when a point cannot be appended.
  Status get_points(const ElementId& id, GVector<PackedGeoCoordinate>& points, GVector<uint32_t>* qnrs);

  // The two steps behind get_points. start: 1 for qnr 0 or a node without
  // a segment decoder; the decoder's status when it has no part of the
  // segment. next_point: 0 with the next point; kEndOfPolyline after the
  // last; 1 when the walk cannot go on.
  Status start(const ElementId& id);
  Status next_point(PackedGeoCoordinate& out);

  // The nodes walked so far, one entry per visit.
  const GVector<uint32_t>& visited() const { return m_visited; }

 private:
  // The segment's parts in a node (empty when the node has no decoder or
  // none of them): the decoder's status, 1 without a decoder.
  Status parts_in(uint32_t qnr, GVector<SegmentPart>& parts);
  // Takes a part over, walked forward or backward.
  void take(SegmentPart& part, bool forward);
  // The neighbour the segment continues in, from the current point.
  uint32_t neighbour() const;

  GMapDataManager* m_manager;
  uint32_t m_qnr = 0;
  PackedGeoCoordinate m_current;
  PackedGeoCoordinate m_previous;
  ElementId m_id;
  uint8_t m_forward = 1;
  uint8_t m_flags = 0;
  GVector<PackedGeoCoordinate> m_points;
  uint32_t m_next = 0;  // index of the next point to hand out, counted in the walk's direction
  uint32_t m_stop = 0;  // the number of points of the part
  GVector<uint32_t> m_visited;
};

}  // namespace zcore
