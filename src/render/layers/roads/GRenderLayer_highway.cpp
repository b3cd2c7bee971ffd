/*
 * Adapts street collecting to highway packages by testing the decoder's type at run time, once to
 * choose the plain lists and once per collected polyline to find a road number to place.
 */
#include "render/layers/roads/GRenderLayer_highway.h"

#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "render/layers/roadlabels/RoadNumbers.h"

namespace zcore {

bool GRenderLayer_highway::collects_plain(const GSegmentNoIdDecoder& decoder) const {
  return dynamic_cast<const GHighwaySegmentDecoder*>(&decoder) != nullptr;
}

}  // namespace zcore

namespace zcore {

void GRenderLayer_highway::on_collected(GMapRenderer& renderer, const GSegmentNoIdDecoder& decoder, uint32_t i,
                                        GfxPoint first) {
  const auto* highway = dynamic_cast<const GHighwaySegmentDecoder*>(&decoder);
  const char16_t* name = highway ? highway->name(i) : nullptr;
  if (!name) return;
  uint32_t length = 0;
  while (name[length] != 0) ++length;
  // The shifts by 8 turn 24.8 into whole pixels: 2688, or 10.5, becomes 10.
  place_road_number(renderer, first.x >> 8, first.y >> 8, name, length, m_class, false);
}

}  // namespace zcore
