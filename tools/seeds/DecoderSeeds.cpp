// Seeds of the package-decoder fuzz targets: the sample packages of each
// kind from the fixture writers, whole and cut.
#include <random>

#include "fixtures/SamplePackages.h"
#include "seeds/DecoderFuzzInput.h"
#include "seeds/SeedRegistry.h"

using zcore::DecoderKind;
using zgeo_seeds::Seeds;

namespace {

// Each seed is the head that fuzz_head makes for the package's context, followed by the package's
// own bytes. The generator restarts from 1, 2 and 3 on each call, so every target draws its
// packages from the same three rounds and keeps the ones of its kind.
Seeds seeds_of(DecoderKind kind) {
  Seeds seeds;
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    for (const auto& p : zgeo_fixtures::sample_packages(rng)) {
      if (p.kind != kind) continue;
      zgeo_fixtures::Bytes input = zgeo_seeds::fuzz_head(kind, p.context);
      input.insert(input.end(), p.bytes.begin(), p.bytes.end());
      seeds.push_back(input);
      // Only the first round adds a cut copy: 90 bytes of head and package become 60. The whole
      // input is pushed before this, because resize shortens it in place.
      if (seed == 1) {
        input.resize(input.size() * 2 / 3);
        seeds.push_back(input);
      }
    }
  }
  return seeds;
}

}  // namespace

ZGEO_SEEDS(fuzz_segment_no_id_decoder) { return seeds_of(DecoderKind::kPolylines); }
ZGEO_SEEDS(fuzz_segment_decoder) { return seeds_of(DecoderKind::kSegments); }
ZGEO_SEEDS(fuzz_segment_decoder_older) { return seeds_of(DecoderKind::kOlderSegments); }
ZGEO_SEEDS(fuzz_highway_segment_decoder) { return seeds_of(DecoderKind::kHighwaySegments); }
ZGEO_SEEDS(fuzz_street_info_decoder) { return seeds_of(DecoderKind::kStreetInfo); }
ZGEO_SEEDS(fuzz_exit_decoder4) { return seeds_of(DecoderKind::kExits4); }
ZGEO_SEEDS(fuzz_exit_decoder5) { return seeds_of(DecoderKind::kExits5); }
