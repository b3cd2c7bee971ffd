/*
 * Turns a map position into an address: it finds the nearest road element, reads its street
 * information through a cache and takes the texts of the side the position lies on. Both entry
 * points share fill_from_element. reverse_geocode adds the fallback to the alternative name, the
 * matched point and the country, while address_at leaves these out and serves place results. The
 * house number is not stored but computed from the side's first number and span, scaled by the
 * position along the element in 4096ths.
 */
#include "search/reverse/ReverseGeocode.h"

#include <memory>

#include "common/geometry/GPolyline.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/names/ElementTextLookup.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {

// All road classes.
constexpr uint32_t kAllRoadClasses = 0xFFFFFFFFu;

// A name or text looked up by element id into out; out stays empty when
// the look-up fails.
void read_area_text(GMapDataManager& manager, const ElementId& id, uint32_t package, GString& out) {
  // A qnr of 0 means that there is no such area, and out keeps the empty text set by the caller.
  if (id.qnr == 0) return;
  GString text(u"");
  const Status s = package == kPostalCodePackage ? read_element_text(manager, id, text)
                                                 : read_element_name(manager, id, text, package);
  if (s == kOk) out = text;
}

// An empty house number is enough to make an address incomplete, so a street side without numbers
// never gives a complete one.
bool complete(const AddrRecord& r) {
  return r.city.length() && r.district.length() && r.house_number.length() && r.street.length() &&
         r.postal_code.length();
}

// Steps shared by both forms once the element is known: street
// information, side, areas, street and house number. Status of the
// street-information look-up, else 0.
Status fill_from_element(GMapDataManager& manager, GStreetInfoCache& cache, const ElementId& id, uint32_t side_flag,
                         uint32_t along, AddrRecord& record, StreetInfo& info, bool alternative_name) {
  // The work record may come from the caller and still hold an earlier street.
  info.clear();
  const Status s = cache.get_street_info(id.index_word, id.qnr, info, kWantHouseNumbers | kWantAreas);
  if (s != kOk) return s;
  // This one choice serves the areas and the house number below, so the texts and the number
  // belong to the same side.
  const uint32_t side = info.scheme != 0 && side_flag && info.house_first[kLeftSide] >= 0 ? kLeftSide : kRightSide;
  record.qnr = id.qnr;
  record.element = id.index_word;
  record.city.set_empty();
  record.district.set_empty();
  record.postal_code.set_empty();
  read_area_text(manager, info.areas[side][kCityArea], kCityAreaPackage, record.city);
  read_area_text(manager, info.areas[side][kDistrictArea], kDistrictAreaPackage, record.district);
  read_area_text(manager, info.areas[side][kPostalCodeText], kPostalCodePackage, record.postal_code);
  // A dropped district counts as missing in complete(), so such an address is rated incomplete.
  if (record.city.length() && record.district.equals(record.city.c_str())) record.district.set_empty();
  // When the alternative name is not allowed, an empty name is taken as it is and the street stays
  // empty.
  record.street = info.name.length() || !alternative_name ? info.name : info.alternative_name;
  if (!record.street.has_value()) record.street.set_empty();
  const int32_t number = interpolated_house_number(info, side, along);
  // The computed number is 0 for a side without numbers and may wrap to a negative or very large
  // value; these all leave the text empty.
  if (number >= 1 && number <= kMaxHouseNumber) {
    record.house_number.format(u"%d", number);
  } else {
    record.house_number.set_empty();
  }
  return kOk;
}

}  // namespace

int32_t interpolated_house_number(const StreetInfo& info, uint32_t side, uint32_t position_along) {
  if (info.scheme == 0 || side > 1 || info.house_first[side] < 0) return 0;
  // Start and span both from the side read, so the number lies in that
  // side's range.
  const uint32_t start = static_cast<uint32_t>(info.house_first[side]);
  // The product is formed in 64 bits because it can exceed 32. With first number 10, span 40 and
  // position 2048, 40 x 2048 >> 12 is 20, which gives number 30.
  const int64_t scaled = static_cast<int64_t>(info.house_second[side]) * static_cast<int64_t>(position_along);
  uint32_t number = start + static_cast<uint32_t>(static_cast<int32_t>(scaled >> 12));
  // The lowest bit is replaced by that of the first number, so an odd side stays odd. Start 11 and
  // span 30 at position 2048 give 26, which becomes 27; start 10 gives 25, which becomes 24.
  if (info.scheme == 1) number = (number & ~1u) | (start & 1u);
  return static_cast<int32_t>(number);
}

Status reverse_geocode(GMapDataManager* manager, const PackedGeoCoordinate& position, AddrRecord& record,
                       StreetInfo* info, const ElementId* element, GStreetInfoCache* cache,
                       PackedGeoCoordinate* matched) {
  record.clear();
  if (!manager) return kInvalidArgument;
  ElementId id;
  uint32_t along = 1, side_flag = 0;
  if (element) {
    id = *element;
  } else {
    const Status s = find_nearest_road_element(manager, position, kAllRoadClasses, id, &along, &side_flag);
    if (s != kOk) return s;
  }
  // Declared outside the block below, since cache points into it until the record is filled.
  std::unique_ptr<GStreetInfoCache> temporary;
  if (!cache) {
    temporary = std::make_unique<GStreetInfoCache>(manager);
    cache = temporary.get();
  }
  StreetInfo local;
  const Status s = fill_from_element(*manager, *cache, id, side_flag, along, record, info ? *info : local, true);
  temporary.reset();
  if (s != kOk) {
    record.clear();
    return s;
  }
  if (matched) {
    GSegmentGeometryReader reader(manager);
    GVector<PackedGeoCoordinate> points;
    // The position along goes from 4096ths to 65536ths: halfway, 2048, becomes 32768.
    if (reader.get_points(id, points, nullptr) == kOk)
      GPolyline::point_at(points.data(), points.size(), along * 16, *matched);
  }
  Status status = 1;
  if (complete(record)) {
    record.x = position.x;
    record.y = position.y;
    status = kOk;
  }
  // The country is looked up after the status is settled, so an unknown one does not make the
  // address incomplete.
  if (const char16_t* code = country_code_at(position, manager)) record.country = code;
  return status;
}

Status address_at(const AddressAtContext& context, const PackedGeoCoordinate& position, AddrRecord& record,
                  StreetInfo* info) {
  // The texts are emptied before the checks, so an early return leaves none from an earlier use of
  // the record.
  record.city.set_empty();
  record.district.set_empty();
  record.postal_code.set_empty();
  record.street.set_empty();
  record.house_number.set_empty();
  record.x = 0;
  record.y = 0;
  if (!context.manager || !context.cache) return kInvalidArgument;
  ElementId id;
  uint32_t along = 0, side_flag = 0;
  Status s = find_nearest_road_element(context.manager, position, kAllRoadClasses, id, &along, &side_flag);
  if (s != kOk) return s;
  StreetInfo local;
  s = fill_from_element(*context.manager, *context.cache, id, side_flag, along, record, info ? *info : local, false);
  if (s != kOk) return s;
  // The status is 0 either way, so a non-zero position is what tells the caller that the record is
  // complete.
  if (complete(record)) {
    record.x = position.x;
    record.y = position.y;
  }
  return kOk;
}

}  // namespace zcore
