// The location side of the message source: resolving a message's location
// to road elements, names and a polyline.
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "traffic/location/GTmcLocationResolver.h"
#include "traffic/location/TMCPolylineChain.h"
#include "traffic/query/TMCGStreetQSRequest.h"
#include "traffic/source/TMCMessageSource.h"

namespace zcore {
namespace {

constexpr uint8_t kNegativeDirection = 1;

// One display name per element whose road and route names differ from
// those of every element named before.
bool name_elements(const GVector<GRoadElement>& elements, GVector<GString>& names) {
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

int32_t TMCMessageSource::resolve_location(TMCMessage& message, const GGeoArea& area,
                                           internal::QSRequestContext* context) {
  if (!m_resolver) return -1;
  if (!message.get_elements().empty()) return 0;

  TMCMessageBody body;
  if (!body.copy_from(message.body())) return -1;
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

  const GGeoRect r = area.get_rect();
  const internal::TMCGStreetQSRequest request(body.country_code, body.table_number, message.location_code,
                                              message.direction, message.extent, r.x + r.width / 2,
                                              r.y + r.height / 2);
  send_request(m_geometry_client, request, context);
  return -1;
}

}  // namespace zcore
