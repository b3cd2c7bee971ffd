/*
 * Writes small corridor files with QuadRouteWriter. Four hold random records, one file for each
 * grid level, with empty entries, lists and optional flags mixed; the last is a regular chain of
 * quads that can be followed from end to end.
 */
#include <random>

#include "fixtures/QuadRouteWriter.h"
#include "seeds/SeedRegistry.h"

ZGEO_SEEDS(fuzz_corridor_file) {
  using namespace zgeo_fixtures;
  std::mt19937 rng(27);
  zgeo_seeds::Seeds seeds;
  for (uint32_t level : {14u, 13u, 12u, 10u}) {
    // Quads are addressed at level 14, so each grid cell spans 1 << shift quads a side: 16 at
    // level 10, but one at level 14, where all six records go to quad (40, 50).
    const uint32_t shift = 14 - level;
    QuadRouteWriter w(level, 40, 50, 41, 51);
    for (int i = 0; i < 6; ++i) {
      QuadRecordSpec r;
      r.no_crossings = i == 0;
      for (auto& side : r.sides)
        for (uint32_t k = rng() % 3; k > 0; --k) {
          QuadEntrySpec e;
          e.nothing = rng() % 4 == 0;
          e.as_list = rng() % 2 == 0;
          if (!e.nothing)
            for (uint32_t x = 1 + rng() % 3; x > 0; --x)
              e.exits.push_back({.has_flags = rng() % 2 == 0, .flags = static_cast<uint8_t>(rng() % 16),
                                 .code = QuadRouteWriter::exit_code(rng() % 4, rng() % 3),
                                 .cost = static_cast<uint8_t>(rng())});
          side.push_back(e);
        }
      w.set_quad((40u << shift) + rng() % (1u << shift), (50u << shift) + rng() % (1u << shift), r);
    }
    seeds.push_back(w.write());
  }
  // A grid over the fuzz target's tiny map: a highway along quads 8000 to
  // 8005 of row 6000, each crossing leading straight through.
  QuadRouteWriter highway(12, 1999, 1499, 2002, 1501);
  for (uint32_t i = 0; i < 6; ++i) {
    QuadRecordSpec r;
    const QuadExitSpec straight{.code = QuadRouteWriter::exit_code(2, 0), .cost = 20};
    // The last quad has no entry on side 0 and the first none on side 2, which ends the chain at
    // both ends.
    if (i < 5) r.sides[0].push_back({.exits = {straight}});
    if (i > 0) r.sides[2].push_back({.exits = {straight}});
    highway.set_quad(8000 + i, 6000, r);
  }
  seeds.push_back(highway.write());
  return seeds;
}
