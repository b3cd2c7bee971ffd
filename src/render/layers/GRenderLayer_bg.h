#pragma once
// The background layer, embedded in every renderer (id 0x8000 with pass
// flags): pass 0 clears the picture to parameter 0, limits drawing to the
// part below the horizon and marks the marker points; pass 1 lifts the
// limit; pass 2 draws the sky picture above the horizon; pass 10 outlines
// the frame's QNodes. Parameter index 4 selects the sky picture by its
// resource item (1 day, 2 night).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/memory/MemBlock.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/SkyPicture.h"

namespace zcore {

class GRenderLayer_bg : public GRenderLayer {
 public:
  static constexpr uint32_t kSkyParam = 4;
  static constexpr uint32_t kMarkerColour = 0xFF808080;
  static constexpr uint32_t kOutlineColour = 0xFF101010;

  GRenderLayer_bg() = default;
  ~GRenderLayer_bg() override = default;

  // 0 to 3 the parameters; 4 a new sky picture id reads that resource item
  // (kept only when it is a whole picture; otherwise no picture and the old
  // id); other indexes are ignored. 0.
  Status set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) override;
  // The parameter for 0 to 3, the sky picture id otherwise.
  uint32_t get_param(GMapRenderer* renderer, uint32_t index) const override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;

  // min(screen height x 3 / 16, the picture's height).
  int32_t sky_height(int32_t screen_height) const;
  // A point marked with a ring in the next frame.
  void add_marker(const PackedGeoCoordinate& point);
  uint32_t marker_count() const { return m_markers.size(); }

  int32_t sky_picture_id() const { return m_sky_id; }
  const uint8_t* sky_picture() const { return m_sky.data(); }

 private:
  void draw_frame_start(GMapRenderer& renderer);
  void draw_sky(GMapRenderer& renderer);
  void draw_qnode_outlines(GMapRenderer& renderer);

  int32_t m_sky_id = -1;
  MemBlock m_sky;
  SkyPictureSize m_sky_size = {0, 0};
  GVector<PackedGeoCoordinate> m_markers;
};

}  // namespace zcore
