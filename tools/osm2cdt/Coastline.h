#pragma once
// The sea from the coastline ways: ways joined into chains by their end
// nodes, cut where they cross the box and closed along the box with the
// water on the right of the way (the land on its left). Closed chains
// inside the box with the land inside are islands, holes in the sea. A
// chain whose end the extract cut (its end node missing, or the end within
// 1% of the box's size from the border) goes on straight out to the box;
// any other chain that starts or ends inside the box cannot be closed: it
// is named and left out.
#include <cstdint>
#include <string>
#include <vector>

#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/PolygonTiler.h"

namespace zgeo_osm {

// The box in map units (x0 < x1, y0 < y1).
struct MapBox {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Sea {
  std::vector<MapPolygon> polygons;
  std::vector<std::string> open_chains;  // "coastline ways 12, 13 (ends inside the box)"
};

Sea build_sea(const std::vector<const OsmLine*>& coastline, const MapBox& box);

}  // namespace zgeo_osm
