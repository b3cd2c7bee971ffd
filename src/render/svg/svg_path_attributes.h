#pragma once
// The drawing attributes of one SVG path, also the element of the reader's
// attribute stack (a group's attributes are inherited by copying).
#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

#include <cstdint>

namespace zcore {

struct gradient_ingredient;

struct svg_path_attributes {
  // Position of the path's first command in the vertex storage.
  uint32_t index = 0;
  double fill_opacity = 1.0;
  agg::rgba8 fill_color{0, 0, 0, 255};
  // The fill's gradient; null for a solid fill.
  gradient_ingredient* gradient = nullptr;
  agg::rgba8 stroke_color{0, 0, 0, 255};
  uint8_t fill_flag = 1;
  uint8_t stroke_flag = 0;
  uint8_t even_odd_flag = 0;
  // 0 miter, 2 round, 3 bevel (AGG's line_join_e).
  uint32_t line_join = 0;
  // 0 butt, 1 square, 2 round (AGG's line_cap_e).
  uint32_t line_cap = 0;
  double miter_limit = 4.0;
  double stroke_width = 1.0;
  agg::trans_affine transform;
};

}  // namespace zcore
