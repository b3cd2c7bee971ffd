/*
 * Looks up alpha-3 codes in the engine's table and paints one given country over the tiles that
 * carry roads. The check and the index lookup share one helper, so a code that passes the check
 * doesn't make the lookup throw.
 */
#include "osm2cdt/CountryPackage.h"

#include <stdexcept>

#include "common/countries/CountryCodes.h"
#include "common/geometry/Qnr.h"
#include "fixtures/CountryQuadtreeWriter.h"

namespace zgeo_osm {

namespace {

int32_t table_index(const std::string& iso3) {
  // Any length other than three gives -1 without asking the table.
  const std::u16string code(iso3.begin(), iso3.end());
  return iso3.size() == 3 ? zcore::country_index(code.c_str()) : -1;
}

}  // namespace

bool is_country_code(const std::string& iso3) { return table_index(iso3) >= 0; }

uint32_t country_index_of(const std::string& iso3) {
  const int32_t index = table_index(iso3);
  if (index < 0) throw std::runtime_error("unknown country code \"" + iso3 + "\" (ISO 3166 alpha-3, upper case)");
  return static_cast<uint32_t>(index);
}

std::map<uint32_t, zgeo_fixtures::Bytes> country_packages(const TiledRoads& roads, uint32_t country) {
  std::map<uint32_t, zgeo_fixtures::CountryTreeSpec> trees;
  // The key pairs a tile with a package id, so a tile with two road packages is painted twice with
  // the same country.
  for (const auto& [key, items] : roads.packages) {
    const uint32_t parent = zcore::qnr_to_level(key.first, kCountryLevel);
    trees[parent].paint(parent, key.first, country);
  }
  std::map<uint32_t, zgeo_fixtures::Bytes> out;
  for (const auto& [qnr, tree] : trees) out[qnr] = zgeo_fixtures::CountryQuadtreeWriter::write(tree, qnr);
  return out;
}

}  // namespace zgeo_osm
