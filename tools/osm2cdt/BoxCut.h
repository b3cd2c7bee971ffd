#pragma once
// Cutting what the builder reads at its box (--bbox), so that every layer
// keeps only what lies inside it (the border included): points outside are
// left out, lines are cut where they cross the border (the crossing
// interpolated on the segment), polygons are clipped to the box. The box
// is in degrees, so a box across the prime meridian is cut as drawn.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "osm2cdt/BoundaryLines.h"
#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/PlaceBoundaries.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

bool box_contains(const GeoBox& box, NodeLocation p);

// The part of segment a-b inside the box as [t0, t1] of its length (a
// point on the border is inside); false when it misses the box.
bool clip_segment(const GeoBox& box, NodeLocation a, NodeLocation b, double& t0, double& t1);

NodeLocation lerp(NodeLocation a, NodeLocation b, double t);

// The runs of a polyline inside the box, in order; a run that leaves or
// enters the box ends or starts on its border, at a point made by
// border_point(location). location_of(point) gives a point's location.
template <class Point, class LocationOf, class BorderPoint>
std::vector<std::vector<Point>> clip_polyline(const std::vector<Point>& line, const GeoBox& box,
                                              LocationOf location_of, BorderPoint border_point) {
  std::vector<std::vector<Point>> out;
  std::vector<Point> current;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const NodeLocation a = location_of(line[k]), b = location_of(line[k + 1]);
    double t0, t1;
    if (!clip_segment(box, a, b, t0, t1)) continue;
    if (current.empty()) current.push_back(t0 > 0 ? border_point(lerp(a, b, t0)) : line[k]);
    if (t1 < 1) {
      current.push_back(border_point(lerp(a, b, t1)));
      out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(line[k + 1]);
    }
  }
  if (current.size() > 1) out.push_back(std::move(current));
  return out;
}

std::vector<OsmRing> clip_line(const OsmRing& line, const GeoBox& box);

// The ring clipped to the box (Sutherland-Hodgman: where the ring leaves
// and re-enters, the border between the two crossings joins them), closed;
// empty when less than three corners are left.
OsmRing clip_ring(const OsmRing& ring, const GeoBox& box);

// Whether the tile of a qnr meets the box (its border included).
bool tile_meets_box(uint32_t qnr, const GeoBox& box);

// Place nodes outside the box are left out (the administrative areas stay
// whole: they only tell which area holds what is kept).
void cut_places(PlaceData& places, const GeoBox& box, std::map<std::string, uint32_t>& dropped);

// Addresses outside the box are left out, so that house numbers, the
// street search and the city index agree on what is kept.
void cut_addresses(OsmExtract& extract, const GeoBox& box, std::map<std::string, uint32_t>& dropped);

// Areas clipped to the box (those left with no polygon dropped) and lines
// other than the coastline cut at it; the coastline stays whole, as the sea
// is closed along the box from its crossings.
void cut_area_pass(OsmAreaPass& pass, const GeoBox& box);

// Each boundary line cut into its runs inside the box.
void cut_boundary_lines(std::vector<BoundaryLine>& lines, const GeoBox& box);

}  // namespace zgeo_osm
