/*
 * Answers which segments meet at a segment's junctions, and builds full records for them. Each
 * question first finds the QNode that holds the junction, then reads that QNode's link table, and
 * for full records goes on to geometry, attributes and names for each segment. The four helpers
 * are created once and shared by all calls, so a call may replace the QNode an earlier one had
 * loaded.
 */
#include "mapdata/roads/GSegmentResolver.h"

#include <new>

#include "common/geometry/Qnr.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/roads/StreetAttrPackages.h"

namespace zcore {

// A helper that cannot be allocated stays null; the methods below test for this and return
// kOutOfMemory.
GSegmentResolver::GSegmentResolver(GMapDataManager* manager) : m_manager(manager) {
  if (!m_cache) m_cache = new (std::nothrow) GStreetInfoCache(manager);
  if (!m_geometry) m_geometry = new (std::nothrow) GSegmentGeometryReader(manager);
  if (!m_links) m_links = new (std::nothrow) GSegIdMap(manager);
  if (!m_attrs) m_attrs = new (std::nothrow) GStreetAttrReader(manager);
}

GSegmentResolver::~GSegmentResolver() {
  delete m_cache;
  delete m_geometry;
  delete m_links;
  delete m_attrs;
}

Status GSegmentResolver::junction_qnr(const ElementId& segment, uint32_t at_end, uint32_t& qnr) {
  if (!at_end) {
    qnr = segment.qnr;
    return kOk;
  }
  if (!m_attrs) return kOutOfMemory;
  Status s = m_attrs->load(segment.qnr);
  if (s != kOk) return s;
  GSegmentAttrPart attr;
  s = m_attrs->find(segment, attr);
  if (s != kOk) return s;
  // An end_qnr of 0 means that the end junction is held in the segment's own QNode.
  qnr = attr.end_qnr != 0 ? attr.end_qnr : segment.qnr;
  return kOk;
}

Status GSegmentResolver::links_at(uint32_t qnr, const ElementId& segment, uint32_t at_end, GSegmentAttr& out,
                                  bool with_paths) {
  if (!m_links) return kOutOfMemory;
  const Status s = m_links->load(qnr, street_attr_packages(qnr_level(qnr)).links);
  if (s != kOk) return s;
  const Status links = m_links->get_links(segment.segment(), at_end ? 1 : 0, out, with_paths);
  if (links == kOutOfMemory) return links;
  // 1: the segment meets no junction at that end there.
  if (links != kOk) out.free_links();
  return kOk;
}

Status GSegmentResolver::junction_links(const ElementId& segment, uint32_t at_end, GSegmentAttr& out, bool with_paths) {
  uint32_t qnr = 0;
  const Status s = junction_qnr(segment, at_end, qnr);
  return s != kOk ? s : links_at(qnr, segment, at_end, out, with_paths);
}

Status GSegmentResolver::get_neighbour_links(const ElementId& segment, GVector<SegmentLink>& out) {
  for (uint32_t end = 0; end < 2; ++end) {
    // A new record for each end, whose destructor frees the links once they are copied to out.
    GSegmentAttr attr;
    const Status s = junction_links(segment, end, attr, false);
    if (s != kOk) return s;
    for (uint32_t i = 0; i < attr.link_count; ++i)
      if (out.push_back(attr.links[i]) != 0) return kOutOfMemory;
  }
  return kOk;
}

Status GSegmentResolver::get_junction_segments(const ElementId& segment, uint32_t at_end, GVector<GRoadElement>& out) {
  out.clear();
  if (!m_cache || !m_geometry || !m_links || !m_attrs) return kOutOfMemory;
  GSegmentAttr links;
  Status s = junction_links(segment, at_end, links, true);
  if (s != kOk) return s;
  GVector<PackedGeoCoordinate> points;
  // Runs link_count + 1 times: index 0 is the segment itself and index i is link i - 1. With 2
  // links, out gets 3 records.
  for (uint32_t i = 0; i <= links.link_count; ++i) {
    const ElementId id = i == 0 ? segment.segment() : links.links[i - 1].segment;
    // Geometry is required, so one segment without it empties the whole result.
    s = m_geometry->get_points(id, points, nullptr);
    if (s != kOk) {
      out.clear();
      return s;
    }
    GRoadElement e(id, points, 3, nullptr, nullptr, 0, 0, 0);
    if (!e.ok()) {
      out.clear();
      return kOutOfMemory;
    }
    GSegmentAttrPart attr;
    // A linked segment can belong to another QNode, hence the load for each id; it returns at once
    // when the QNode is unchanged. A failure here only leaves the record without these attributes.
    if (m_attrs->load(id.qnr) == kOk && m_attrs->find(id, attr) == kOk) apply_street_attributes(e, &attr);
    fill_street_names(*m_cache, e);
    if (out.push_back(e) != 0) {
      out.clear();
      return kOutOfMemory;
    }
  }
  // Runs last because it works on the complete list of records.
  finish_road_names(out);
  return kOk;
}

}  // namespace zcore
