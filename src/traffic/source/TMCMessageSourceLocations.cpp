// The location side of the message source: resolving a message's location
// to road elements, names and a polyline, and what is measured on it.
#include "common/geometry/GeoDistance.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "traffic/location/GTmcLocationResolver.h"
#include "traffic/location/TMCPolylineChain.h"
#include "traffic/query/TMCGStreetQSRequest.h"
#include "traffic/source/TMCMessageSource.h"

namespace zcore {
namespace {

// Any other direction is resolved as not negative.
constexpr uint8_t kNegativeDirection = 1;

// One display name per element whose road and route names differ from
// those of every element named before.
bool name_elements(const GVector<GRoadElement>& elements, GVector<GString>& names) {
  // Indexes of the elements that have given a name. Both names must match for an element to be
  // skipped, so one road name with two route names gives two entries.
  GVector<uint32_t> kept;
  for (uint32_t i = 0; i < elements.size(); ++i) {
    const GRoadElement& e = elements[i];
    bool seen = false;
    for (uint32_t k : kept) seen = seen || (e.same_road_name(elements[k]) && e.same_route_name(elements[k]));
    if (seen) continue;
    GString name;
    name.set_empty();
    e.display_name(name);
    if (kept.push_back(i) != 0 || names.push_back(name) != 0) return false;
  }
  return true;
}

}  // namespace

// Tries three sources in order: the local map data, a stored server geometry, then a new request.
// A failure in one step falls through to the next, and the message changes only through set_body.
int32_t TMCMessageSource::resolve_location(TMCMessage& message, const GGeoArea& area,
                                           internal::QSRequestContext* context) {
  if (!m_resolver) return -1;
  if (!message.get_elements().empty()) return 0;

  // Work goes on in a copy, so a step that fails halfway leaves the message's own body as it was.
  TMCMessageBody body;
  if (!body.copy_from(message.body())) return -1;
  // A missing country becomes the wildcard for the local resolver only; the stored lookup and the
  // request below use the body's code as it is.
  const TMCLocationKey key{body.country_code == TMCMessageBody::kNoCountry ? TMCLocationKey::kAny : body.country_code,
                           body.table_number, message.location_code};
  const bool negative = message.direction == kNegativeDirection;
  if (m_resolver->resolve(area, key, message.extent, negative, body.element_ids, true) == 0) {
    GVector<GRoadElement> elements;
    if (load_road_elements(m_manager, body.element_ids, elements, false) == kOk && !elements.empty()) {
      body.points.clear();
      body.names.clear();
      chain_tmc_polyline(elements, body.points);
      orient_tmc_polyline(elements, body.points);
      if (name_elements(elements, body.names) && message.set_body(body) == 0) return 0;
    }
  }

  // A geometry the server sent for this location stands in for the local
  // resolution.
  if (const TMCMessageBody* stored = m_location_context.find(body.country_code, body.table_number,
                                                             message.location_code, message.direction,
                                                             message.extent)) {
    // Copied afresh from the message, because body may already hold ids, points or names of a
    // local attempt that failed later on.
    TMCMessageBody server;
    if (server.copy_from(message.body())) {
      server.names.clear();
      server.element_ids.clear();
      server.points.clear();
      // Only names, ids and points are taken over; the country and table remain those of the
      // message.
      if (server.names.insert(0, stored->names.size(), stored->names.data()) == 0 &&
          server.element_ids.insert(0, stored->element_ids.size(), stored->element_ids.data()) == 0 &&
          server.points.insert(0, stored->points.size(), stored->points.data()) == 0 &&
          message.set_body(server) == 0)
        return 0;
    }
  }

  // The circle's centre is the middle of the area: x 1000 and width 600 give 1300. The radius
  // keeps its default.
  const GGeoRect r = area.get_rect();
  const internal::TMCGStreetQSRequest request(body.country_code, body.table_number, message.location_code,
                                              message.direction, message.extent, r.x + r.width / 2,
                                              r.y + r.height / 2);
  // The result is not needed: even a started request has no geometry to offer yet, so this call
  // fails either way and a later one finds the stored reply.
  send_request(m_geometry_client, request, context);
  return -1;
}

int32_t TMCMessageSource::resolve_if_wanted(TMCMessage& message, const GGeoArea& area,
                                            internal::QSRequestContext* context) {
  if (message.wants_resolution() && resolve_location(message, area, context) == -1) return -1;
  return 0;
}

int32_t TMCMessageSource::distance_to(TMCMessage& message, const GGeoArea& area, const PackedGeoCoordinate& point,
                                      uint32_t& metres) {
  if (resolve_if_wanted(message, area, &m_location_context) == -1) return -1;
  // Written only after resolution succeeded; before that the caller's value is untouched. Starting
  // at the largest value lets any smaller distance replace it.
  metres = 0xFFFFFFFFu;
  for (const PackedGeoCoordinate& q : message.get_points()) {
    // Measured to the points themselves, not to the lines between them.
    const uint32_t d = distance_m(point, q);
    if (d < metres) metres = d;
  }
  return message.get_points().empty() ? -1 : 0;
}

int32_t TMCMessageSource::bounds_of(TMCMessage& message, const GGeoArea& area, GGeoArea_bbox& out) {
  if (resolve_if_wanted(message, area, &m_location_context) == -1) return -1;
  const GVector<PackedGeoCoordinate>& points = message.get_points();
  if (points.empty()) {
    out.x = out.y = 0xFFFFFFFFu;
    out.width = out.height = 1;
    return -1;
  }
  // The lows start at the largest value and the highs at 0, so the first point sets them. Points
  // (10, 40) and (30, 20) give origin (10, 20) and size 20 x 20.
  uint32_t x0 = 0xFFFFFFFFu, y0 = 0xFFFFFFFFu, x1 = 0, y1 = 0;
  for (const PackedGeoCoordinate& q : points) {
    if (q.x < x0) x0 = q.x;
    if (q.y < y0) y0 = q.y;
    if (q.x > x1) x1 = q.x;
    if (q.y > y1) y1 = q.y;
  }
  out.x = x0;
  out.y = y0;
  // A single point gives size 0 x 0, unlike the 1 x 1 of a message without points.
  out.width = x1 - x0;
  out.height = y1 - y0;
  // The box has been written to out even when this returns -1.
  return x1 != 0 ? 0 : -1;
}

}  // namespace zcore
