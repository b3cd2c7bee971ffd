// Reads a name block and walks every text; a block that reads must also be
// skipped to the same position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/GuardedBytes.h"
#include "mapdata/names/GNameTable.h"
#include "seeds/MapRecordFuzzInput.h"

using namespace zcore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < zgeo_seeds::kNameTableHead || size > (1u << 16)) return 0;
  const TextEncoding encoding = data[0] & 1u ? kEncodingUtf8 : kEncodingLatin1;
  // Bits 1 to 3 start the block 0 to 7 bits into the stream, so it need not be byte-aligned: a
  // first byte of 0x0B means UTF-8 and offset 5.
  const uint32_t offset = (data[0] >> 1) & 7u;
  const zgeo_fixtures::GuardedBytes stream(data + zgeo_seeds::kNameTableHead, size - zgeo_seeds::kNameTableHead);
  GBitReader r(stream.data(), stream.size());
  r.skip(offset);
  GNameTable table;
  const Status s = table.read(r, encoding);
  // After a failed read the table must be empty, so the loop below has nothing to walk.
  if (s != kOk && table.count() != 0) std::abort();
  for (uint32_t i = 0; i < table.count(); ++i) {
    const char16_t* name = table.name(i);
    if (!name) std::abort();
    while (*name) ++name;
  }
  if (table.name(table.count()) != nullptr) std::abort();
  if (s == kOk) {
    // A second reader starts at the same offset, which makes the two end positions comparable.
    GBitReader skipping(stream.data(), stream.size());
    skipping.skip(offset);
    if (GNameTable::skip(skipping) != kOk || skipping.position() != r.position()) std::abort();
  }
  return 0;
}
