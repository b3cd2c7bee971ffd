// Reads a street-name package, taking the position of every other name
// and skipping the rest; no name past the count, no record without a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetNamePackage.h"
#include "seeds/StreetFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kStreetNamesHead || size > (1u << 16)) return 0;
  static GMapDataManager manager;  // never asked: the bytes are given
  const zgeo_fixtures::GuardedBytes stream(data + zgeo_seeds::kStreetNamesHead, size - zgeo_seeds::kStreetNamesHead);
  StreetNamePackage package(manager, data[0]);
  if (package.open_bytes(stream.data(), stream.size(), zgeo_seeds::kStreetQnr) != kOk) {
    if (package.is_open()) std::abort();
    return 0;
  }
  const uint32_t count = package.name_count();
  uint32_t seen = 0;
  while (const char16_t* name = package.next_name()) {
    if (++seen > count) std::abort();
    while (*name) ++name;
    if (seen & 1u) {
      PlaceRecord record;
      if (package.read_place(record) && record.names().size() != 1) std::abort();
    }
  }
  if (package.is_open()) std::abort();
  return 0;
}
