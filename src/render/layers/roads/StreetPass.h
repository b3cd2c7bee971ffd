#pragma once
// The street pass, which the labels layer runs after the road layers have
// collected a frame's roads: casings of every class (8 down to 0) before
// the fills, tunnels and other dashed streets as dashes, centre dashes on
// streets without travel. And the frame hooks that prepare and drop the
// road tables around a frame, installed by the road layers' makers.
namespace zcore {

class GMapRenderer;

void draw_streets(GMapRenderer& renderer);

// Sets the frame hooks to the road layers' (prepare_road_tables, the frame
// end's clear and draw_streets).
void install_road_layer_hooks();

}  // namespace zcore
