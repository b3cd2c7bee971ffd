// Arbitrary bytes as a downloaded tile: received into a memory file whose
// root record and packages are read in place, stored into a disk cache in
// a temporary directory, opened again as a tile file, its root record read
// into the record cache, its file released and reopened, and the record
// trimmed away. The memory file is also driven by offsets and sizes taken
// from the bytes, as package entries name them; borrowed bytes are
// touched, so a read outside the buffer is caught. Every byte charged to
// the memory counter and every open file is given back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/time/Clock.h"
#include "common/records/GPackageEntry.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/cache/GDiskQNodeFile.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/cache/GOpenFileTable.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/container/GQNodeRecordReader.h"
#include "FuzzRequire.h"

using namespace zcore;

namespace {

uint32_t word_at(const uint8_t* data, size_t size, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4 && at + k < size; ++k) w |= uint32_t{data[at + k]} << (8 * k);
  return w;
}

struct Cache {
  Cache() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zgeo-fuzz-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr);
    dir = pattern;
    const std::u16string root(dir.begin(), dir.end());
    files.set_memory_counter(&cache.memory_counter());
    cache.init(root.c_str(), 0, &files);
    require(cache.create_directories() == 0);
  }
  ~Cache() {
    cache.close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;
  GOpenFileTable files;
  GDiskCache cache;
};

// Loads every package of the record and touches its first and last byte.
void load_all(GQNodeRecord& record, GTileFileSource* source) {
  for (uint32_t id = 0; id < GQNodeRecord::kPackageLimit; ++id) {
    GPackageEntry* entry = nullptr;
    if (GQNodeRecordReader::load_package(record, id, source, &entry) != kOk) continue;
    volatile uint8_t touch = entry->data[0] ^ entry->data[entry->size - 1];
    (void)touch;
  }
}

// Offsets and sizes from the bytes, as package entries would name them.
void drive(GMemQNodeFile& file, const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t at = 0; at + 8 <= size && at < 256; at += 8) {
    const uint32_t offset = word_at(data, size, at) % (size + 16);
    const uint32_t count = word_at(data, size, at + 4);
    GPackageEntry entry;
    if (file.read_at(&entry, offset, count & 0xFFFF) == kOk) {
      require(entry.borrowed == 1);
      for (uint32_t k = 0; k < (count & 0xFFFF); ++k) sum += entry.data[k];
    }
    uint8_t head[128];
    file.seek(offset, 0);
    file.read(head, sizeof head);
    const auto delta = static_cast<int32_t>(count);
    file.seek_relative(static_cast<uint32_t>(delta), delta < 0 ? 0xFFFFFFFFu : 0);
    uint32_t position = 0;
    file.tell(&position);
    require(position <= file.byte_size());
  }
  if (sum == 0xFFFFFFFF) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static Cache c;
  const uint32_t id = 0x21;

  auto* file = new GMemQNodeFile(id, &c.cache, true);
  file->add_reference();
  require(file->write(data, static_cast<uint32_t>(size)) == kOk);
  GQNodeRecord* in_memory = nullptr;
  if (GQNodeRecordReader::read_record(c.cache.memory_counter(), file, 0, id, &in_memory) == kOk) {
    load_all(*in_memory, nullptr);
    delete in_memory;
  }
  drive(*file, data, size);
  require(file->seek_end() == kOk);
  file->remove_reference();  // stores the tile

  bool present = false;
  GDiskQNodeFile* tile = c.cache.open_tile_file(id, &present);
  require((tile != nullptr) == (size != 0));
  if (tile) {
    uint32_t bytes = 0;
    require(tile->size(&bytes) == kOk && bytes == size);
    uint8_t head[128];
    const uint32_t n = size < sizeof head ? static_cast<uint32_t>(size) : uint32_t{sizeof head};
    require(tile->read(head, n) == kOk);
    require(std::memcmp(head, data, n) == 0);
    tile->remove_reference();
  }

  GQNodeRecord* record = nullptr;
  if (c.cache.read_tile_record(id, &record) == kOk) {
    load_all(*record, &c.cache);
    require(c.cache.add_record(id, GDiskCache::kOnlineSource, record) == kOk);
    c.cache.release_idle_files();
    require(c.files.count() == 0 && record->is_detached());
    for (GPackageEntry* e = record->entries(); e != record->entries() + record->package_count(); ++e)
      e->use_count = 0;
    record->free_unused_packages();
    load_all(*record, &c.cache);  // through the reopened tile file
    // A trim at the start mark deletes every record without packages in use.
    static ManualClock clock;
    ScopedClock scope(clock);
    clock.advance_ms(GDiskCache::kTrimIntervalMs);
    const uint32_t extra = GDiskCache::kTrimHighMark;
    c.cache.memory_counter().add(extra);
    c.cache.trim();
    c.cache.memory_counter().subtract(extra);
    require(c.cache.record_count() == 0);
  }
  require(c.files.count() == 0);
  require(c.cache.memory_bytes() == 0);
  return 0;
}
