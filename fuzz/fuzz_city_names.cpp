// Arbitrary bytes (after the head of seeds/AreaFuzzInput.h: bit 0 of byte
// 0 clear for the new layout) as a city-name package, read record by
// record as the city-name layer reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "mapdata/names/CityNamePackage.h"
#include "seeds/AreaFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kAreaHead || size > (1u << 16)) return 0;
  const zgeo_fixtures::GuardedBytes bytes(data + zgeo_seeds::kAreaHead, size - zgeo_seeds::kAreaHead);
  zcore::CityNamePackage reader;
  const bool rice = zgeo_seeds::area_fuzz_version(data[0]) >= 50000;
  if (!reader.open(bytes.data(), static_cast<uint32_t>(bytes.size()), zgeo_seeds::area_fuzz_qnr(),
                   zgeo_seeds::area_fuzz_shift(data[0]), rice, zcore::kEncodingUtf8))
    return 0;
  zcore::CityName name;
  uint32_t n = 0;
  uint64_t sum = 0;
  while (reader.next(name)) {
    if (++n > reader.record_count() || !name.text || name.length >= zcore::kRecordTextUnits) std::abort();
    if (!rice && name.place_class >= 16) std::abort();
    for (uint32_t i = 0; i < name.length; ++i) sum += name.text[i];
  }
  return sum == 1 ? 0 : 0;
}
