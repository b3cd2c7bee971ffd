// Parses arbitrary bytes as the header body of a map-data container and
// checks what every parse promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mapdata/container/GMapDataHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  zcore::GMapDataHeader header;
  const zcore::Status s = header.assign(data, static_cast<uint32_t>(size));
  if (s != zcore::kOk && s != zcore::kBrokenRecord) std::abort();
  if (header.total_size != size + 3) std::abort();
  if (header.text_encoding != zcore::kEncodingLatin1 && header.text_encoding != zcore::kEncodingUtf8) std::abort();
  const zcore::GPackageInfo p14 = header.packages.entry(14);
  if (!(p14 == zcore::GPackageInfo{}) && !(p14 == zcore::GPackageTable::kPackage14)) std::abort();
  uint32_t sum = header.text1.length() + header.text2.length() + header.text38.length() + header.code37.length();
  for (uint32_t id = 0; id < zcore::GPackageTable::kPackageCount; ++id) {
    const zcore::GPackageInfo e = header.packages.entry(id);
    if (e.reserved != 0xFF) std::abort();
    sum += e.level;
  }
  // A second parse of the same body gives the same header.
  const zcore::GPackageTable first = header.packages;
  const uint32_t version = header.format_version;
  if (header.parse() != s || !(header.packages == first) || header.format_version != version) std::abort();
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
