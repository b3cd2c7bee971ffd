#pragma once
// The labels layer, embedded in every renderer (id 0x8001 with pass flags):
// pass 0 starts a frame (labels of another zoom level dropped, the text
// matrix of a tilted view, the renderer's label grid cleared); pass 1 runs
// the road layers' street pass. Road-number labels accumulate over the
// frames of one zoom level.
#include <cstdint>

#include "render/layers/GRenderLayer.h"
#include "render/layers/RoadNumberLabel.h"

namespace zcore {

class GRenderLayer_labels : public GRenderLayer {
 public:
  GRenderLayer_labels() = default;
  ~GRenderLayer_labels() override;

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;

  // Takes the record: one with an empty text is freed; otherwise its
  // country becomes the country at its point and it goes to the head of
  // the list.
  void add_road_label(GMapRenderer& renderer, RoadNumberLabel* label);
  const RoadNumberLabel* road_labels() const { return m_road_labels; }
  uint16_t zoom_level() const { return m_zoom; }
  // (xx, xy, yx, yy) in 16.16.
  const int32_t* tilt_matrix() const { return m_tilt_matrix; }

 private:
  void free_road_labels();

  RoadNumberLabel* m_road_labels = nullptr;
  uint16_t m_zoom = 0;
  int32_t m_tilt_matrix[4] = {0x10000, 0, 0, 0x10000};
};

}  // namespace zcore
