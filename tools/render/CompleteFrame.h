#pragma once
// What the complete Monaco frames add to a map frame: every point-of-interest
// category shown, a route of real road elements through the view's centre
// on the route layer, and the maneuver arrow at one of its junctions with a
// trail of positions before it.
#include "render/MapFrame.h"
#include "render/PlainRoute.h"
#include "render/RoadWalkRoute.h"

namespace zgeo_render {

struct CompleteOverlays {
  RoadWalk walk;
  PlainRoute route;
  uint32_t arrow_junction = 0;  // index in walk.points
};

// From the road element nearest west of the centre to the one north-east of
// it. False (and nothing set) when the layers are missing or no walk joins
// the two elements.
bool add_complete_overlays(MapFrame& frame, CompleteOverlays& out);

// Hides the points of interest and detaches the route and the arrow again.
void remove_complete_overlays(MapFrame& frame);

}  // namespace zgeo_render
