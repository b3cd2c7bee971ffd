#include "seeds/OneBoxFuzzInput.h"
#include "seeds/SeedRegistry.h"

// The texts of the one-box tests: streets with numbers and cities,
// postcodes, countries, a UK postcode in both cases of its country, too
// many tokens and none.
ZGEO_SEEDS(fuzz_one_box) {
  zgeo_seeds::Seeds seeds;
  for (const std::u16string& text : zgeo_seeds::one_box_seed_texts()) seeds.push_back(zgeo_seeds::one_box_input(text));
  return seeds;
}
