#pragma once
// A reading pass that assembles the areas of an extract with libosmium's
// area assembler: closed ways and multipolygon or boundary relations whose
// tags a filter keeps, each as polygons (an outer ring and its inner
// rings) of node locations; and the open or closed ways that a second
// filter keeps as lines. Areas of relations whose members are not all in
// the file, or whose rings do not close, are counted, not returned.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "osm2cdt/OsmMapping.h"
#include "osm2cdt/OsmReader.h"

namespace zgeo_osm {

using OsmRing = std::vector<NodeLocation>;  // closed: the last point repeats the first

struct OsmPolygon {
  OsmRing outer;               // clockwise or not, as the assembler gives it
  std::vector<OsmRing> inner;
};

struct OsmArea {
  int64_t id = 0;  // the assembler's area id: way id * 2, relation id * 2 + 1
  bool from_relation() const { return (id & 1) != 0; }
  int64_t object_id() const { return id / 2; }
  std::map<std::string, std::string> tags;
  std::vector<OsmPolygon> polygons;
};

struct OsmLine {
  int64_t id = 0;  // the way id
  std::map<std::string, std::string> tags;
  std::vector<int64_t> nodes;  // the nodes the file holds, in order
  OsmRing points;              // their locations
  uint32_t missing_nodes = 0;  // nodes of the way the file does not hold
  bool cut_at_start = false;   // its first node is not in the file (an extract cut it)
  bool cut_at_end = false;     // its last node is not in the file
};

struct OsmAreaPass {
  std::vector<OsmArea> areas;  // in the assembler's order (ways, then relations as they complete)
  std::vector<OsmLine> lines;  // in file order
  uint32_t incomplete = 0;     // relations the assembler could not build an area of
  bool has_box = false;        // the file header's bounding box, when it has one
  NodeLocation box_low, box_high;
};

// A predicate over an object's tags.
using TagFilter = std::function<bool(const TagSource&)>;

// Reads the file twice (relations first, then everything). Areas are
// offered to `keep_area` only when one of `area_keys` is among their tags
// (the assembler's own filter); ways are offered to `keep_line`. Throws
// std::runtime_error for a file that cannot be read.
OsmAreaPass read_osm_areas(const std::string& path, const std::vector<std::string>& area_keys,
                           const TagFilter& keep_area, const TagFilter& keep_line);

}  // namespace zgeo_osm
