#pragma once
// One map-matching candidate: the fix, its nearest point on a road element
// (or the fix's own position off the road), the element with the direction
// of travel in its direction bits (1 along the points, 2 against them), the
// segment index and the candidate's score total.
#include <cstdint>
#include <optional>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/GRoadElement.h"
#include "positioning/fixes/GPSPos.h"

namespace zpos {

class MMCandidate {
 public:
  MMCandidate() = default;
  // A candidate with total 0; element null for an off-road candidate. The
  // element record is copied (sharing its points and names).
  MMCandidate(const GPSPos& fix, const zcore::PackedGeoCoordinate& projected, const zcore::GRoadElement* element,
              uint16_t segment);

  bool has_element() const { return element.has_value(); }
  // The element's direction bits: 1 or 2 for a road candidate, 0 off road.
  uint32_t direction() const { return element ? element->attributes & 3 : 0; }
  zcore::PackedGeoCoordinate projected_point() const { return {x, y}; }

  // The segment's ends in travel direction: shape point segment first for
  // direction 1, shape point segment + 1 first for direction 2. Off road, or
  // when the record has no such segment, the projected point.
  zcore::PackedGeoCoordinate segment_start() const;
  zcore::PackedGeoCoordinate segment_end() const;
  // The element's first and last shape point in travel direction; the
  // projected point when the record has no points.
  zcore::PackedGeoCoordinate travel_start() const;
  zcore::PackedGeoCoordinate travel_end() const;

  // Same projected point and segment, and both off road or both on the same
  // element in the same direction.
  static bool same_match(const MMCandidate& a, const MMCandidate& b);

  GPSPos fix;
  uint32_t x = 0;  // projected point
  uint32_t y = 0;
  std::optional<zcore::GRoadElement> element;
  uint16_t segment = 0;
  int32_t total = 0;

 private:
  zcore::PackedGeoCoordinate shape_point(uint32_t i) const;
  bool has_segment() const;
};

// Both id words and both direction nibbles equal.
bool same_road_element(const zcore::GRoadElement& a, const zcore::GRoadElement& b);

}  // namespace zpos
