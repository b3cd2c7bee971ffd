#pragma once
// The city-name layer (codes 24, 52, 83, one per zoom band): place names in
// sixteen classes, each with its font size for the frame. Names of size 16
// or less carry a dot and a halo; bigger ones (the largest places seen
// close up) fade out as they grow and carry none. Classes 0 and 1 are
// written in capitals. Dotted names are hits of the selection.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

struct CityName;

class GRenderLayer_cc : public GRenderLayer {
 public:
  static constexpr uint32_t kClasses = 16;

  explicit GRenderLayer_cc(uint32_t code);

  uint32_t get_kind() const override { return kLayerKindCityName; }
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;
  void select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) override;
  void select_in_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr, const GSelArea& area) override;

  // The font sizes of the frame by class (begin_draw).
  uint16_t font_size(uint32_t place_class) const { return place_class < kClasses ? m_sizes[place_class] : 0; }
  void compute_sizes(GMapRenderer& renderer);

  // The base size of a class: 16 - (class >> 1).
  static uint16_t base_size(uint32_t place_class) { return static_cast<uint16_t>(16 - (place_class >> 1)); }
  // Capitals for classes 0 and 1: from the second character on, a to z and
  // U+00E0 to U+00FE lose bit value 32, except a character after a space.
  static void capitalise(char16_t* text, uint32_t length);
  // The dot of a class: class / 3 in the old layout, class - 1 in the new
  // one, both limited to 0 to 3.
  static uint32_t dot_index(uint32_t place_class, bool rice_layout);
  // The highest class drawn at a zoom level: z, or z / 2 in the new layout.
  static uint32_t class_limit(uint32_t zoom, bool rice_layout) { return rice_layout ? zoom / 2 : zoom; }

 private:
  template <class Visit>
  void walk(GMapRenderer& renderer, uint32_t qnr, Visit&& visit);

  uint32_t m_code;
  uint16_t m_sizes[kClasses];
};

}  // namespace zcore
