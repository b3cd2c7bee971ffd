#pragma once
// The "gamma minus one" code of the TMC packages: a gamma number holding
// the value plus 1 (a gamma read that fails, 0, stays 0).
#include <cstdint>

#include "common/coding/GBitReader.h"

namespace zcore {

inline uint32_t read_gamma_minus_one(GBitReader& r) {
  const uint32_t g = r.read_gamma();
  return g ? g - 1 : 0;
}

// Reads n (country code, table number) pairs, each gamma-1, keeping the
// first `keep` in the arrays: the number kept.
inline uint32_t read_tmc_table_pairs(GBitReader& r, uint32_t n, uint32_t keep, uint32_t* countries,
                                     uint32_t* tables) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t country = read_gamma_minus_one(r);
    const uint32_t table = read_gamma_minus_one(r);
    if (i < keep) {
      countries[i] = country;
      tables[i] = table;
    }
  }
  return n < keep ? n : keep;
}

}  // namespace zcore
