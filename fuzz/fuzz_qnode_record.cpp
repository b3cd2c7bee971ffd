// Reads arbitrary bytes as a tile file: the record at offset 0 and every
// record its child offsets reach (at most 64), each package loaded from the
// file and from the bytes in memory. Every byte is charged and given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "common/files/GFile.h"
#include "mapdata/container/GFileRef.h"
#include "mapdata/store/GMemoryCounter.h"
#include "mapdata/container/GQNodeRecordReader.h"

namespace {

void load_all(zcore::GQNodeRecord& record) {
  for (uint32_t id = 0; id < 128; ++id) {
    zcore::GPackageEntry* entry = nullptr;
    const zcore::Status s = zcore::GQNodeRecordReader::load_package(record, id, nullptr, &entry);
    if (s == zcore::kOk) {
      volatile uint8_t touch = entry->data[0] ^ entry->data[entry->size - 1];
      (void)touch;
    } else if (entry) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  zcore::GQNodeHead head;
  for (uint32_t id : {0u, 5u}) {
    if (zcore::GQNodeRecordReader::decode_head(data, static_cast<uint32_t>(size), id, &head) == zcore::kOk &&
        head.head_bytes > zcore::GQNodeRecordReader::kMaxHeadBytes) {
      std::abort();
    }
  }

  if (!zgeo_fuzz::write_scratch_file(data, size)) std::abort();
  const std::string& name = zgeo_fuzz::scratch_path();
  const std::u16string path(name.begin(), name.end());
  auto* file = new zcore::GFileRef;
  file->add_reference();
  zcore::GMemoryCounter counter;
  if (file->open(path.c_str(), zcore::GFile::kOpenReadOnly) == zcore::kOk) {
    std::vector<uint32_t> offsets = {0};
    for (size_t i = 0; i < offsets.size() && i < 64; ++i) {
      zcore::GQNodeRecord* record = nullptr;
      if (zcore::GQNodeRecordReader::read_record(counter, file, offsets[i], 5, &record) != zcore::kOk) continue;
      load_all(*record);
      for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t child = record->child_offset(c);
        if (child != 0 && child != zcore::GQNodeRecord::kAbsentChild) offsets.push_back(child);
      }
      if (i == 0) {  // the same record with its bodies read in place
        zcore::GQNodeRecord* again = nullptr;
        if (zcore::GQNodeRecordReader::read_record(counter, file, 0, 0, &again) != zcore::kOk) std::abort();
        again->set_memory_bodies(data, static_cast<uint32_t>(size));
        load_all(*again);
        delete again;
      }
      delete record;
    }
  }
  file->remove_reference();
  if (counter.bytes() != 0) std::abort();
  return 0;
}
