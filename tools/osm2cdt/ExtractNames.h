#pragma once
// The street and place names of an extract in UTF-16, for the search
// tests and benchmarks: the names of its road ways and of its points of
// interest, each distinct name once, in first-seen order.
#include <string>
#include <vector>

#include "osm2cdt/OsmReader.h"

namespace zgeo_osm {

struct ExtractNames {
  std::vector<std::u16string> streets;
  std::vector<std::u16string> places;
};

// Names that are not valid UTF-8 are left out.
ExtractNames extract_names(const OsmExtract& extract);

// The UTF-16 form of UTF-8 text; empty when it is not valid UTF-8.
std::u16string utf16_of(const std::string& text);

}  // namespace zgeo_osm
