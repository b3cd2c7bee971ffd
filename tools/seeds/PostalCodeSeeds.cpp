// Seeds for fuzz_postal_code: every case of the postal-code table, and a
// few picks from the code tables.
#include "fixtures/PostalCodeCases.h"
#include "seeds/PostalCodeFuzzInput.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_postal_code) {
  zgeo_seeds::Seeds seeds;
  for (const zgeo_fixtures::PostalCodeCase& c : zgeo_fixtures::kPostalCodeCases)
    seeds.push_back(zgeo_seeds::encode_postal_input(c.text, c.country));
  // Picked codes: ABW, GBR, ZWE, the first state code (AL), the last (AUS-WA).
  for (uint32_t pick : {0u, 77u, 244u, 245u, 324u}) {
    std::vector<uint8_t> seed = {zgeo_seeds::kTableCountry, static_cast<uint8_t>(pick & 0xFF),
                                 static_cast<uint8_t>(pick >> 8)};
    zgeo_seeds::append_units(seed, u"SW1A 1AA");
    seeds.push_back(seed);
  }
  return seeds;
}
