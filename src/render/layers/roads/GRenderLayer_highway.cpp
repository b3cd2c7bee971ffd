#include "render/layers/roads/GRenderLayer_highway.h"

#include "mapdata/decoders/GHighwaySegmentDecoder.h"

namespace zcore {

bool GRenderLayer_highway::collects_plain(const GSegmentNoIdDecoder& decoder) const {
  return dynamic_cast<const GHighwaySegmentDecoder*>(&decoder) != nullptr;
}

}  // namespace zcore
