#pragma once
// The country-block layer (type code 82): the country quadtree of each
// drawn QNode as half-transparent tiles, coloured by the parity of the
// country index's even and odd bits so that neighbouring countries mostly
// differ. Its zoom mask is 0 in every draw-order list: it is a debugging
// view, drawn only when a caller asks for it.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_CountryBlock : public GRenderLayer {
 public:
  static constexpr uint32_t kColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF00C8C8};

  // The fill of a leaf: colour 2q + p, p and q the parities of the index's
  // bits 0, 2, 4, 6 and 1, 3, 5, 7, with alpha 0x80.
  static uint32_t leaf_colour(uint32_t country);

  // Reads the QNode's package 82 into a tree of its own, draws every leaf
  // whose tile reaches the screen, and frees the tree.
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;
};

}  // namespace zcore
