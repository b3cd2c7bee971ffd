/*
 * Turns a segment id into its polyline by joining the pieces stored in successive map nodes.
 * start() loads the first node's parts and take() makes one of them the current part. next_point()
 * hands out its points and, when they run out before the segment's end, asks neighbour() for the
 * next node and picks the part that continues there. get_points() drives both steps and collects
 * the result. The walk's state lives in the members, so start() must come before next_point(), and
 * one reader follows one segment at a time.
 */
#include "mapdata/roads/GSegmentGeometryReader.h"

#include "common/geometry/GeoMath.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/roads/SegmentPart.h"

namespace zcore {
namespace {

uint32_t length_between(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  return hypot_scaled(coordinate_delta(a.x, b.x), coordinate_delta(a.y, b.y));
}

}  // namespace

GSegmentGeometryReader::GSegmentGeometryReader(GMapDataManager* manager) : m_manager(manager) {
  m_visited.reserve(16);
}

// Looks in the package named by m_id, so m_id has to be set first. Once acquired, the decoder's
// reference is given back on either outcome, also when the cast fails.
Status GSegmentGeometryReader::parts_in(uint32_t qnr, GVector<SegmentPart>& parts) {
  parts.clear();
  GCachedDecoder* d = m_manager ? m_manager->acquire_decoder(qnr, m_id.package()) : nullptr;
  if (!d) return 1;
  const auto* segments = dynamic_cast<const GSegmentNoIdDecoder*>(d);
  const Status s = segments ? segments->get_element_parts(m_id, parts) : 1;
  d->remove_reference();
  return s;
}

// Swaps the points out of the part instead of copying them, so the caller's part must not be used
// for its points afterwards.
void GSegmentGeometryReader::take(SegmentPart& part, bool forward) {
  m_points.swap(part.points);
  m_flags = part.flags;
  m_forward = forward ? 1 : 0;
  m_next = 0;
  m_stop = m_points.size();
}

Status GSegmentGeometryReader::start(const ElementId& id) {
  m_visited.clear();
  m_points.clear();
  // With m_stop at 0, a next_point() after a failed start() reports the end instead of reading old
  // points.
  m_next = m_stop = 0;
  m_id = id.segment();
  m_qnr = id.qnr;
  if (id.is_none()) return 1;
  GVector<SegmentPart> parts;
  const Status s = parts_in(m_qnr, parts);
  if (s != kOk) return s;
  uint32_t first = 0;  // the first part where the segment starts, else the first part
  for (uint32_t i = 0; i < parts.size(); ++i)
    if (parts[i].flags & kPartStarts) {
      first = i;
      break;
    }
  if (m_visited.push_back(m_qnr) != 0) return kOutOfMemory;
  take(parts[first], true);
  // Both start equal, so neighbour() sees no movement until a second point has been handed out.
  m_current = m_previous = m_stop ? m_points[0] : PackedGeoCoordinate{};
  return kOk;
}

uint32_t GSegmentGeometryReader::neighbour() const {
  uint32_t x = 0;
  uint32_t y = 0;
  const uint32_t level = qnr_split(m_qnr, x, y);
  // Half the tile's side in coordinate units: at level 14 the side is 2^18 = 262144 and half is
  // 131072.
  const uint32_t half = 0x80000000u >> level;
  const uint32_t cx = static_cast<uint32_t>((uint64_t{x} << (32 - level)) + half);
  const uint32_t cy = static_cast<uint32_t>((uint64_t{y} << (32 - level)) + half);
  const int32_t dx = coordinate_delta(m_current.x, cx);
  const int32_t dy = coordinate_delta(m_current.y, cy);
  // Distance left to the border on the side where the point lies. At level 14, a point 131072
  // right of the centre and 100 above or below it has to_x 0 and to_y 130972, so only x is
  // crossed.
  const int64_t to_x = int64_t{half} - abs_u32(dx);
  const int64_t to_y = int64_t{half} - abs_u32(dy);
  // The nearer border is crossed; at a corner both are, but not in an axis
  // in which the segment did not move.
  const bool cross_x = to_x < to_y || (to_x == to_y && m_current.x != m_previous.x);
  const bool cross_y = to_y < to_x || (to_x == to_y && m_current.y != m_previous.y);
  if (cross_x) x += dx >= 0 ? 1 : 0xFFFFFFFFu;
  if (cross_y) y += dy >= 0 ? 1 : 0xFFFFFFFFu;
  return qnr_make(x, y, level);
}

Status GSegmentGeometryReader::next_point(PackedGeoCoordinate& out) {
  bool skip_border_point = false;
  for (;;) {
    if (m_next < m_stop) {
      // A backward part is read from its last point down: with m_stop 5, m_next 0 gives index 4.
      const PackedGeoCoordinate p = m_points[m_forward ? m_next : m_stop - 1 - m_next];
      ++m_next;
      if (skip_border_point) {  // the new part's first point repeats the border point
        skip_border_point = false;
        continue;
      }
      m_previous = m_current;
      m_current = p;
      out = p;
      return kOk;
    }
    // An empty part also ends the walk, since it gives no point to go on from.
    if (m_stop == 0 || (m_flags & kPartEnds)) return kEndOfPolyline;

    const uint32_t qnr = neighbour();
    // Coming back to a node is allowed, as a segment may leave a tile and re-enter it; the limit
    // keeps the walk from circling without end.
    uint32_t visits = 0;
    for (uint32_t q : m_visited) visits += q == qnr;
    if (visits >= kMaxVisits) return 1;
    GVector<SegmentPart> parts;
    if (parts_in(qnr, parts) != kOk || parts.empty()) return 1;
    // The part with an end point strictly nearest to the current point.
    uint32_t best = 0;
    bool forward = true;
    // Both ends of each part are measured, because the part may be stored against the walk's
    // direction. On a tie the earlier part wins, and its first point wins over its last.
    uint32_t best_length = UINT32_MAX;
    for (uint32_t i = 0; i < parts.size(); ++i) {
      const GVector<PackedGeoCoordinate>& pts = parts[i].points;
      if (pts.empty()) continue;
      const uint32_t to_first = length_between(pts[0], m_current);
      if (to_first < best_length) {
        best_length = to_first;
        best = i;
        forward = true;
      }
      const uint32_t to_last = length_between(pts.back(), m_current);
      if (to_last < best_length) {
        best_length = to_last;
        best = i;
        forward = false;
      }
    }
    if (m_visited.push_back(qnr) != 0) return kOutOfMemory;
    m_qnr = qnr;
    take(parts[best], forward);
    skip_border_point = true;
  }
}

Status GSegmentGeometryReader::get_points(const ElementId& id, GVector<PackedGeoCoordinate>& points,
                                          GVector<uint32_t>* qnrs) {
  points.clear();
  if (qnrs) qnrs->clear();
  Status s = start(id);
  if (s != kOk) return s;
  PackedGeoCoordinate p;
  // Any other status than success ends the loop; except for lack of memory, the points gathered so
  // far count as a result.
  while ((s = next_point(p)) == kOk)
    if (points.push_back(p) != 0) return kOutOfMemory;
  if (s == kOutOfMemory) return s;
  if (qnrs) {
    for (uint32_t q : m_visited) {
      bool seen = false;
      // visited() has one entry per visit, so a node entered twice is reduced to its first place
      // here.
      for (uint32_t r : *qnrs) seen |= r == q;
      if (!seen && qnrs->push_back(q) != 0) return kOutOfMemory;
    }
  }
  return kOk;
}

}  // namespace zcore
