// Reads an arbitrary TMC location index package twice into one index: a
// refused package adds no entry, and a package read again adds no qnr.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "traffic/location/GTmcLocationIndex.h"

using namespace zcore;
using zgeo_fixtures::GuardedBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const GuardedBytes package(data, size);
  GTmcLocationIndex index(nullptr);
  const auto first = index.read_package(package.data(), static_cast<uint32_t>(package.size()), 14);
  if (first != GTmcLocationIndex::kRead && index.entry_count() != 0) std::abort();
  const uint32_t entries = index.entry_count();
  GVector<uint32_t> before;
  for (uint32_t location = 0; location < 32; ++location) index.append_qnrs({13, 1, location}, before);
  if (index.read_package(package.data(), static_cast<uint32_t>(package.size()), 14) != first) std::abort();
  if (index.entry_count() != entries) std::abort();
  GVector<uint32_t> after;
  for (uint32_t location = 0; location < 32; ++location) index.append_qnrs({13, 1, location}, after);
  if (after.size() != before.size()) std::abort();
  return 0;
}
