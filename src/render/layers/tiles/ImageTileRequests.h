#pragma once
// The renderer's half of the question whether map data is needed: in map
// types 1 and 2, once no vector data is missing, the first image-tile layer
// of codes 34 and 96 to 99 with tiles to download starts them.
namespace zcore {

class GMapRenderer;

// True when such a layer had missing tiles (their requests were made).
bool request_missing_image_tiles(GMapRenderer& renderer);

}  // namespace zcore
