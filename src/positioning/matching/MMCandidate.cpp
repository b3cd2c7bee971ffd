/*
 * Stores a fix with its projected point and road element, and answers geometry questions in travel
 * direction. Direction 2 swaps the ends of both the segment and the whole element, so callers need
 * not look at the direction themselves. Every end falls back to the projected point when the
 * needed shape points do not exist.
 */
#include "positioning/matching/MMCandidate.h"

namespace zpos {

MMCandidate::MMCandidate(const GPSPos& fix_, const zcore::PackedGeoCoordinate& projected,
                         const zcore::GRoadElement* element_, uint16_t segment_)
    : fix(fix_), x(projected.x), y(projected.y), segment(segment_) {
  if (element_) element.emplace(*element_);
}

// Unchecked: the callers first make sure that the element exists and has point i.
zcore::PackedGeoCoordinate MMCandidate::shape_point(uint32_t i) const { return (*element->points())[i]; }

bool MMCandidate::has_segment() const {
  // Segment i needs points i and i + 1, so with 5 points the highest usable index is 3.
  return element && static_cast<uint32_t>(segment) + 1 < element->point_count();
}

zcore::PackedGeoCoordinate MMCandidate::segment_start() const {
  if (!has_segment()) return projected_point();
  return shape_point(direction() == 2 ? segment + 1u : segment);
}

zcore::PackedGeoCoordinate MMCandidate::segment_end() const {
  if (!has_segment()) return projected_point();
  return shape_point(direction() == 2 ? segment : segment + 1u);
}

zcore::PackedGeoCoordinate MMCandidate::travel_start() const {
  if (!element || element->point_count() == 0) return projected_point();
  return shape_point(direction() == 2 ? element->point_count() - 1 : 0);
}

zcore::PackedGeoCoordinate MMCandidate::travel_end() const {
  if (!element || element->point_count() == 0) return projected_point();
  return shape_point(direction() == 2 ? 0 : element->point_count() - 1);
}

// Fix and total are not compared, so one place scored against two different histories still counts
// as the same match.
bool MMCandidate::same_match(const MMCandidate& a, const MMCandidate& b) {
  if (a.x != b.x || a.y != b.y || a.segment != b.segment) return false;
  if (!a.element || !b.element) return !a.element && !b.element;
  return same_road_element(*a.element, *b.element);
}

bool same_road_element(const zcore::GRoadElement& a, const zcore::GRoadElement& b) {
  return a.id == b.id && (a.attributes & 0xF) == (b.attributes & 0xF);
}

}  // namespace zpos
