#pragma once
// The road network around one road segment: the segments that meet it at
// its two junctions, and the full records of the segments of one junction.
// The helpers are kept between calls, so repeated questions about the same
// QNodes reuse the packages loaded.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GRoadElement.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/roads/GStreetAttrReader.h"

namespace zcore {

class GMapDataManager;
class GSegmentGeometryReader;
class GStreetInfoCache;

class GSegmentResolver {
 public:
  explicit GSegmentResolver(GMapDataManager* manager);
  ~GSegmentResolver();
  GSegmentResolver(const GSegmentResolver&) = delete;
  GSegmentResolver& operator=(const GSegmentResolver&) = delete;

  // Appends the links at the segment's start junction, then those at its
  // end junction (the segment itself is not among them); an end without a
  // junction adds none. The junction table's status when the segment's
  // QNode has none; 1 when the segment has no attributes; links appended
  // before a failure stay.
  Status get_neighbour_links(const ElementId& segment, GVector<SegmentLink>& out);

  // The segment itself, then every segment linked at its start junction
  // (at_end 0) or its end junction (at_end 1), as complete records:
  // polyline, attributes and speeds, names (bit 7 and no route name for a
  // street without route items, an empty road name when it has none). 0
  // also when some street information is missing; a link-table,
  // attribute or geometry status leaves out empty.
  Status get_junction_segments(const ElementId& segment, uint32_t at_end, GVector<GRoadElement>& out);

  // The QNode of the junction at one end of a segment (its own QNode for
  // the start, the end qnr of its attributes for the end): 0, or the
  // attribute reader's status.
  Status junction_qnr(const ElementId& segment, uint32_t at_end, uint32_t& qnr);
  // Loads the junction table of a QNode (the link package of its level)
  // and takes the links of the segment at one end; a junction without
  // other segments gives none. with_paths also fills the through-paths.
  Status links_at(uint32_t qnr, const ElementId& segment, uint32_t at_end, GSegmentAttr& out, bool with_paths);
  // links_at of the junction at that end (junction_qnr).
  Status junction_links(const ElementId& segment, uint32_t at_end, GSegmentAttr& out, bool with_paths);

  GMapDataManager* manager() const { return m_manager; }
  GStreetAttrReader& attributes() { return *m_attrs; }

 private:
  GMapDataManager* m_manager;
  GStreetInfoCache* m_cache = nullptr;
  GSegmentGeometryReader* m_geometry = nullptr;
  GSegIdMap* m_links = nullptr;
  GStreetAttrReader* m_attrs = nullptr;
};

}  // namespace zcore
