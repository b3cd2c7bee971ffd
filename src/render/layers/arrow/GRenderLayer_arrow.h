#pragma once
// The maneuver arrow layer (special id 0x4001): the next maneuver as a
// thick arrow along the road and the recent positions as a trail of
// shrinking dots. Guidance feeds it; it reads no map data. Parameters: 0
// the arrow's outline colour, 1 its fill and the dots' inner colour, 2 the
// dots' colour.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_arrow : public GRenderLayer {
 public:
  static constexpr uint32_t kMinTrailStepM = 4;
  static constexpr int32_t kOutlineWidth = 600;  // 24.8
  static constexpr int32_t kFirstDot = 6;

  explicit GRenderLayer_arrow(GMapRenderer* renderer) : m_renderer(renderer) {}

  // Empties the arrow and stores the kind; a vector of at least two points
  // (with a renderer) is taken over, the caller's vector receiving the
  // emptied one. Null or a shorter vector just removes the arrow and leaves
  // the caller's vector as it was.
  void set_arrow(GVector<PackedGeoCoordinate>* points, uint32_t kind);
  // Appends the point unless it lies less than 4 metres from the last, then
  // drops the oldest points beyond the maximum.
  void add_track_point(const PackedGeoCoordinate& point, uint32_t maximum);
  void clear();

  // The shaft width and head size at a QNode zoom level: zoom x 4 / 3
  // within 2 to 16.
  static int32_t arrow_width(uint32_t zoom);

  const GVector<PackedGeoCoordinate>& arrow() const { return m_arrow; }
  const GVector<PackedGeoCoordinate>& trail() const { return m_trail; }
  uint32_t kind() const { return m_kind; }

  // Whether the trail or the arrow holds points; the zoom mask is not read.
  bool is_visible(const GMapRenderer& renderer) const override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;

 private:
  GMapRenderer* m_renderer;
  uint32_t m_kind = 0;
  GVector<PackedGeoCoordinate> m_arrow;
  GVector<PackedGeoCoordinate> m_trail;
};

}  // namespace zcore
