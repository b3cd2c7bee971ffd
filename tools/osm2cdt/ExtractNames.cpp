/*
 * Filters names through one set for streets and another for places, so a name used by both appears
 * in both lists.
 */
#include "osm2cdt/ExtractNames.h"

#include <unordered_set>

#include "common/containers/GVector.h"
#include "common/text/TextEncoding.h"

namespace zgeo_osm {

std::u16string utf16_of(const std::string& text) {
  zcore::GVector<char16_t> units;
  // The last unit is dropped from the result, and the empty check keeps size() - 1 from wrapping.
  if (zcore::decode_utf8(units, text.c_str()) != 0 || units.empty()) return {};
  return std::u16string(units.data(), units.size() - 1);
}

namespace {

void add_name(const std::string& name, std::unordered_set<std::string>& seen, std::vector<std::u16string>& out) {
  // The name is marked as seen before decoding, so an invalid one is tried only once per list.
  if (name.empty() || !seen.insert(name).second) return;
  std::u16string wide = utf16_of(name);
  if (!wide.empty()) out.push_back(std::move(wide));
}

}  // namespace

ExtractNames extract_names(const OsmExtract& extract) {
  ExtractNames names;
  std::unordered_set<std::string> streets, places;
  for (const OsmWay& way : extract.ways) add_name(way.road.name, streets, names.streets);
  for (const OsmPoi& poi : extract.pois) add_name(poi.name, places, names.places);
  return names;
}

}  // namespace zgeo_osm
