#pragma once
// ISO 3166-1 alpha-2 codes of the engine's countries, for boundaries that
// name their country only by its two-letter code.
#include <string>

namespace zgeo_osm {

// The alpha-3 code of an alpha-2 code (upper case) of one of the engine's
// 245 countries; empty for any other text.
std::string alpha3_from_alpha2(const std::string& alpha2);

}  // namespace zgeo_osm
