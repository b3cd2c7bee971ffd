/*
 * Builds the road-label layers behind their base class, passing the type code on; the result is
 * null when the object cannot be allocated, so callers must check it.
 */
#include "render/layers/roadlabels/RoadLabelMakers.h"

#include <new>

#include "render/layers/roadlabels/GRenderLayer_exit.h"
#include "render/layers/roadlabels/GRenderLayer_streetinfo.h"

namespace zcore {

GRenderLayer* make_highwayinfo_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_highwayinfo(code); }
GRenderLayer* make_streetinfo_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_streetinfo(code); }
GRenderLayer* make_exit_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_exit(code); }

}  // namespace zcore
