// Seeds of the street-package fuzz targets, from the fixture writers.
#include <string>

#include "fixtures/StreetIndexWriter.h"
#include "fixtures/StreetNamePackageWriter.h"
#include "seeds/SeedRegistry.h"
#include "seeds/StreetFuzzInput.h"

using namespace zgeo_fixtures;
using zgeo_seeds::Seeds;

namespace {

// Takes head by value, so the caller's bytes stay as they are while the body is appended behind
// them. An empty body gives a seed of the head alone.
Bytes headed(Bytes head, const Bytes& body) {
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

// Fills a spec with three names, three runs and three segments, and an empty entry among both the
// runs and the segment alternatives.
StreetIndexSpec index_spec(uint32_t layout, uint32_t marker, bool languages) {
  StreetIndexSpec s;
  s.record_layout = layout;
  if (languages) s.languages = {172, 33};
  s.names = {"Bahnhofstra\xC3\x9F" "e", "Markt", "Schlossweg"};
  // Each first value has a number in its top byte and a small one below: 53u << 24 | 1 is
  // 0x35000001.
  s.segments = {{53u << 24 | 1, 0x61234567u}, {53u << 24 | 4, 0x61234567u}, {57u << 24 | 9, 0x61234568u}};
  s.runs = {{0, 2}, {}, {1, 2}};
  s.alternatives = {"Alter Weg", "Neuer Weg"};
  s.marker = marker;
  s.segment_alternatives = {{}, {0, 1}, {1}};
  return s;
}

}  // namespace

ZGEO_SEEDS(fuzz_street_index) {
  Seeds seeds;
  seeds.push_back(headed({1}, street_index_bytes(StreetIndexSpec{})));
  for (uint32_t layout : {4u, 5u})
    for (uint32_t marker : {2u, 3u})
      for (bool languages : {false, true}) {
        // Bit 1 is set in each of these heads and bit 0 only for layout 5, giving 2 for layout 4
        // and 3 for layout 5.
        const uint8_t head = static_cast<uint8_t>((layout == 5 ? 1 : 0) | 2);
        seeds.push_back(headed({head}, street_index_bytes(index_spec(layout, marker, languages))));
      }
  return seeds;
}

ZGEO_SEEDS(fuzz_street_names) {
  Seeds seeds;
  seeds.push_back(headed({9}, street_name_package_bytes({})));
  StreetNamePackageSpec spec;
  spec.entries = {{"AB1 2CD", 12, -40}, {"Hauptstr", -3, 0}, {"Ringweg", 700, 65}};
  seeds.push_back(headed({9}, street_name_package_bytes(spec)));
  // The entries stay in the spec, so the last seed differs from the one before only in these two
  // fields and its head byte.
  spec.k = 0;
  spec.negative_zero = true;
  seeds.push_back(headed({41}, street_name_package_bytes(spec)));
  return seeds;
}
