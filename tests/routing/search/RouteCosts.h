#pragma once
// Percentiles of the routes' costs over the optimum.
#include <algorithm>
#include <vector>

namespace zgeo_test {

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace zgeo_test
