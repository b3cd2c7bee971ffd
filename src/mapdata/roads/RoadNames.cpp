/*
 * Fills road and route names from street information, either for one record through its member
 * functions or for a whole list through load_road_names. Single loads refuse a shared record
 * unless forced, while the list functions always force.
 */
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/names/StreetInfo.h"

namespace zcore {

namespace {

constexpr Status kSharedRecord = 5;

}  // namespace

Status GRoadElement::load_road_name(GStreetInfoCache& cache, bool force) {
  if (has_road_name()) return kOk;
  if (is_shared() && !force) return kSharedRecord;
  StreetInfo info;
  const Status s = cache.get_street_info(id.index_word, id.qnr, info, 0);
  if (s != kOk) return s;
  return set_road_name(info.name.c_str(), force);
}

// A set kRoadNoRouteName bit counts as a settled route name, so a record known to have none is not
// looked up again for it.
Status GRoadElement::load_names(GStreetInfoCache& cache, bool force) {
  if (has_road_name() && (has_route_name() || (attributes & kRoadNoRouteName))) return kOk;
  if (is_shared() && !force) return kSharedRecord;
  StreetInfo info;
  const Status s = cache.get_street_info(id.index_word, id.qnr, info, kWantTexts);
  if (s != kOk) return s;
  return fill_names(info.name, info.has_route ? &info.route_name : nullptr, force);
}

// The cache lives for this call only; for many records, pass one cache to the other overload.
Status GRoadElement::load_road_name(GMapDataManager* manager, bool force) {
  GStreetInfoCache cache(manager);
  return load_road_name(cache, force);
}

Status GRoadElement::load_names(GMapDataManager* manager, bool force) {
  GStreetInfoCache cache(manager);
  return load_names(cache, force);
}

void fill_street_names(GStreetInfoCache& cache, GRoadElement& e) {
  StreetInfo info;
  if (cache.get_street_info(e.id.index_word, e.id.qnr, info, kWantTexts) != kOk) return;
  if (!e.has_road_name()) e.set_road_name(info.name.c_str(), true);
  if (info.has_route && !e.has_route_name()) e.set_route_name(info.route_name.c_str(), true);
}

void finish_road_names(GVector<GRoadElement>& elements) {
  for (GRoadElement& e : elements) {
    if (!e.has_route_name()) e.attributes = (e.attributes & ~0xFF000070u) | kRoadNoRouteName;
    if (!e.has_road_name()) e.set_road_name(u"", true);
  }
}

// The order matters: finishing first would mark records whose route name is still to be filled.
// Failed look-ups are passed over, so the result is kOk regardless.
Status load_road_names(GMapDataManager* manager, GVector<GRoadElement>& elements) {
  GStreetInfoCache cache(manager);
  for (GRoadElement& e : elements) fill_street_names(cache, e);
  finish_road_names(elements);
  return kOk;
}

}  // namespace zcore
