// Opens arbitrary bytes as a "GRES" resource container and reads its index,
// every item, the language list and every multi-part item of its directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScratchFile.h"
#include "common/resources/ResourceFile.h"

namespace {

// Writes the input to a scratch file, opens it as a container and sums the bytes of whatever can
// be read, so that a block whose size exceeds its memory shows up as a bad read. The index must
// open before items are fetched by key, by id under a chosen language, or as parts. A failed read
// is skipped and the walk goes on.
uint32_t touch(const zcore::MemBlock& block) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < block.size(); ++i) sum += block.data()[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  if (!zgeo_fuzz::write_scratch_file(data, size)) return 0;
  const std::string& path = zgeo_fuzz::scratch_path();

  zcore::ResourceFile resources;
  const std::u16string wide_path(path.begin(), path.end());
  if (resources.file().open(wide_path.c_str(), zcore::GFile::kOpenReadOnly) != zcore::kOk) return 0;
  if (resources.open_index(&resources.file(), zcore::ResourceFile::kAnyVersion) != zcore::kOk) return 0;

  uint32_t sum = 0;
  // The cap bounds the time one input can take when its index lists a great many items.
  const uint32_t items = resources.item_count() < 4096 ? resources.item_count() : 4096;
  for (uint32_t k = 0; k < items; ++k) {
    zcore::MemBlock block;
    if (resources.read_item(resources.key_at(k), block) == zcore::kOk) sum += touch(block);
  }
  for (const char* language : {static_cast<const char*>(nullptr), "de_DE", "en"}) {
    resources.select_languages(language);
    for (uint32_t id : {0u, 1u, 2u, 28u, 29u}) {
      zcore::MemBlock block;
      if (resources.find(id, block) == zcore::kOk) sum += touch(block);
    }
  }

  // Every item named in the part directory, both alignments.
  zcore::MemBlock directory;
  // Two bytes are needed for the record count, and without this check size() - 2 would wrap round
  // below.
  if (resources.read_item(zcore::ResourceFile::kPartDirectoryKey, directory) == zcore::kOk && directory.size() >= 2) {
    const uint8_t* d = directory.data();
    uint32_t records = d[0] | d[1] << 8;
    // The count comes from the input, so it is cut to the 5-byte records that fit: a 12-byte
    // directory holds (12 - 2) / 5 = 2, even if it claims 500.
    if (records > (directory.size() - 2) / 5) records = (directory.size() - 2) / 5;
    if (records > 64) records = 64;
    for (uint32_t r = 0; r < records; ++r) {
      const uint8_t* record = d + 2 + 5 * r;
      // The id is 24 bits, low byte first: 01 02 00 gives 513.
      const uint32_t id = record[0] | record[1] << 8 | record[2] << 16;
      for (bool align4 : {false, true}) {
        zcore::MemBlock parts;
        uint16_t count = 0;
        if (resources.read_parts(id, parts, align4, &count) != zcore::kOk) continue;
        // The block is read as an array of count entries, so parts must stay alive while entries
        // is used.
        const auto* entries = reinterpret_cast<const zcore::ResourcePart*>(parts.data());
        for (uint32_t j = 0; j < count; ++j)
          for (uint32_t i = 0; i < entries[j].size; ++i) sum += entries[j].data[i];
      }
    }
  }
  // Returning a value that depends on sum keeps the compiler from dropping the reads as dead code.
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
