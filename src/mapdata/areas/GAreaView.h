#pragma once
// What a view quadrangle asks of the view it describes: the view centre,
// a horizontal map extent in screen pixels and the viewport width. The
// renderer's view implements it; the map-data store knows nothing more of
// rendering.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class GAreaView {
 public:
  virtual ~GAreaView() = default;
  virtual PackedGeoCoordinate view_center() const = 0;
  // An x extent of map units in pixels at the view's horizontal factor.
  virtual uint64_t horizontal_pixels(uint32_t extent) const = 0;
  virtual int32_t view_width() const = 0;
};

}  // namespace zcore
