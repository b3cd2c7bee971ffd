#pragma once
// The elevation-contour layer (code 91): records of an area bit, a signed
// height and a group of delta polylines. Areas are filled in the height's
// colour, labelled with the height where it is a multiple of the zoom's
// label modulus and outlined in parameter 0 unless the height is a
// multiple of 200; lines are stroked 1 pixel wide in the height's colour.
// After the first record, areas of heights that are not multiples of 100
// are skipped.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

struct ContourLabelRow {
  uint32_t modulus;  // heights labelled are multiples of it
  uint32_t step;     // a label every step projected points
  int32_t size;      // font size
};

class GRenderLayer_ElevationContour : public GRenderLayer {
 public:
  GRenderLayer_ElevationContour() = default;

  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // The label row of a zoom level: max(z - 10, 0), zoom levels above 15
  // taking the row of 15.
  static const ContourLabelRow& label_row(uint32_t zoom);
  // The colour of a height, opaque.
  static uint32_t colour(int32_t height);
};

}  // namespace zcore
