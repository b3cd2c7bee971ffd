// Seeds of the speed-pattern fuzz target: packages from the writer, whole
// and cut.
#include "common/geometry/Qnr.h"
#include "fixtures/SpeedPatternWriter.h"
#include "seeds/SeedRegistry.h"

using namespace zgeo_fixtures;
using zgeo_seeds::Seeds;

ZGEO_SEEDS(fuzz_speed_patterns) {
  const uint32_t qnr = zcore::qnr_make(8500, 6000, 14);
  std::vector<SpeedPatternSegment> segments;
  for (uint32_t i = 0; i < 6; ++i) {
    SpeedPatternSegment s;
    s.id = {zcore::make_index_word(53 + i, i), qnr};
    // In each day the second list is as long as the third and adds up to one more than the length
    // of the first: four entries go with 1+1+1+1+1, two with 1+2, none with 1. Keep this when
    // changing the numbers.
    s.days[0] = {{7, 9, 16, 19}, {1, 1, 1, 1, 1}, {50, 30, 50, 30, 50}};
    s.days[1] = {{7, 9}, {1, 2}, {static_cast<uint8_t>(40 + i), 30}};
    // Only segments 1, 3 and 5 get a third day, with the values 201, 203 and 205.
    if (i % 2) s.days[2] = {{}, {1}, {static_cast<uint8_t>(200 + i)}};
    segments.push_back(s);
  }
  Seeds seeds;
  seeds.push_back(write_speed_pattern_package({}));
  seeds.push_back(write_speed_pattern_package({segments[0]}));
  const Bytes full = write_speed_pattern_package(segments);
  seeds.push_back(full);
  seeds.push_back(Bytes(full.begin(), full.begin() + static_cast<long>(full.size() / 2)));
  // The same segments as the full package, written without padding.
  seeds.push_back(write_speed_pattern_package(segments, {.pad = false}));
  return seeds;
}
