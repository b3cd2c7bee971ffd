/*
 * Fills in the names of road elements that have none, with a no-route-name flag and an empty road
 * name, without consulting the manager.
 */
#include "mapdata/RoadElementLookups.h"

namespace zcore {

void finish_road_names(GVector<GRoadElement>& elements) {
  for (GRoadElement& e : elements) {
    if (!e.has_route_name()) e.attributes = (e.attributes & ~0xFF000070u) | kRoadNoRouteName;
    if (!e.has_road_name()) e.set_road_name(u"", true);
  }
}

Status load_road_names(GMapDataManager* manager, GVector<GRoadElement>& elements) {
  (void)manager;
  finish_road_names(elements);
  return kOk;
}

}  // namespace zcore
