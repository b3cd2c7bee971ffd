#pragma once
// The labels layer, embedded in every renderer (id 0x8001 with pass flags):
// pass 0 starts a frame (labels of another zoom level dropped, the text
// matrix of a tilted view, the renderer's label grid cleared, then the
// kept road-number labels projected again: those still in view take their
// cells, the others are dropped); pass 1 runs the road layers' street
// pass; pass 2 draws the frame's exit badges and every road-number shield
// on top. Road-number labels accumulate over the frames of one zoom level;
// exit labels live for one frame.
#include <cstdint>

#include "render/layers/GRenderLayer.h"
#include "common/containers/GVector.h"
#include "render/layers/RoadNumberLabel.h"

namespace zcore {

struct ExitLabel;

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
  // Takes an exit label of the current frame.
  void add_exit_label(ExitLabel* label);
  const GVector<ExitLabel*>& exit_labels() const { return m_exits; }
  uint16_t zoom_level() const { return m_zoom; }
  // (xx, xy, yx, yy) in 16.16.
  const int32_t* tilt_matrix() const { return m_tilt_matrix; }

 private:
  void free_road_labels();
  void free_exit_labels();
  // Frame start: the kept labels through the point projection (margins 16
  // and 16); visible ones mark their cells, the rest are freed.
  void reproject_road_labels(GMapRenderer& renderer);
  void draw_labels(GMapRenderer& renderer);

  RoadNumberLabel* m_road_labels = nullptr;
  GVector<ExitLabel*> m_exits;
  uint16_t m_zoom = 0;
  int32_t m_tilt_matrix[4] = {0x10000, 0, 0, 0x10000};
};

}  // namespace zcore
