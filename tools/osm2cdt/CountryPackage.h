#pragma once
// The country package (82) of a dataset converted with --country: one
// country quadtree per level-8 node, giving every level-14 tile that holds
// roads the country and leaving the rest unknown.
#include <cstdint>
#include <map>
#include <string>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/QNodeTiler.h"

namespace zgeo_osm {

inline constexpr uint32_t kCountryPackage = 82;
inline constexpr uint32_t kCountryLevel = 8;

// Whether the engine's table holds the ISO 3166 alpha-3 code.
bool is_country_code(const std::string& iso3);
// The index of an ISO 3166 alpha-3 code in the engine's table; throws
// std::runtime_error for a code it does not know.
uint32_t country_index_of(const std::string& iso3);

// Package bodies by level-8 qnr.
std::map<uint32_t, zgeo_fixtures::Bytes> country_packages(const TiledRoads& roads, uint32_t country);

}  // namespace zgeo_osm
