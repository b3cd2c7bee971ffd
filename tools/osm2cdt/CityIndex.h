#pragma once
// The city index of an extract (--city-index DIR): one file set
// "City" + ISO alpha-3 + ".db", ".dat" and ".ref" per country, written by
// the fixture library's city index writer. Places are the named place
// nodes, and every addr:city of the addresses that names no such node of
// its country (normalised words equal), placed at the centre of its
// addresses. A place's extent also covers the road midpoints of the city
// area of its name. The rules are in docs/formats.md ("City index").
#include <cstdint>
#include <map>
#include <string>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/PlaceBoundaries.h"
#include "osm2cdt/SearchAreas.h"

namespace zgeo_osm {

struct CityIndexSummary {
  std::map<std::string, uint32_t> places;          // written, per country
  std::map<std::string, uint32_t> from_addresses;  // of those, made from addr:city
  uint32_t with_region = 0;                        // places with a second name block
  uint32_t dropped = 0;                            // places in no known country
};

// Writes the index of the place nodes (regions from the level-4 to level-8
// boundaries) into directory. country is the --country code (every place is
// in it); when it is empty the country of a place is read from the country
// packages (by level-8 qnr) the builder wrote. city_extents: the box of the
// road midpoints of each city area, by its text.
CityIndexSummary write_city_index(const std::string& directory, const PlaceData& places, const OsmExtract& extract,
                                  const std::string& country,
                                  const std::map<uint32_t, zgeo_fixtures::Bytes>& country_packages,
                                  const std::map<std::string, MapBox>& city_extents = {});

void print_city_index(std::ostream& out, const CityIndexSummary& summary);

}  // namespace zgeo_osm
