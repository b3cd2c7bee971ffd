/*
 * Creates the place layers on the heap, one maker per kind. The nothrow form of new makes a failed
 * allocation return null instead of throwing, so a caller must check the pointer before using it.
 * The caller also takes ownership of the layer.
 */
#include "render/layers/places/PlaceLayerMakers.h"

#include <new>

#include "render/layers/places/GRenderLayer_ElevationContour.h"
#include "render/layers/places/GRenderLayer_aa.h"
#include "render/layers/places/GRenderLayer_aainfo.h"
#include "render/layers/places/GRenderLayer_blockinfo.h"
#include "render/layers/places/GRenderLayer_cc.h"
#include "render/layers/places/GRenderLayer_parkinfo.h"

namespace zcore {

GRenderLayer* make_boundary_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_aa(code); }
GRenderLayer* make_area_name_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_aainfo(code); }
GRenderLayer* make_city_name_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_cc(code); }
// The contour layer takes no code; the parameter only keeps the signature like that of the other
// makers.
GRenderLayer* make_contour_layer(uint32_t) { return new (std::nothrow) GRenderLayer_ElevationContour(); }
GRenderLayer* make_block_label_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_blockinfo(code); }
GRenderLayer* make_park_label_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_parkinfo(code); }

}  // namespace zcore
