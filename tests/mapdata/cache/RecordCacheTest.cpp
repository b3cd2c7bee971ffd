// The disk cache's record cache: its two generations, the trim by the
// memory counter and the tick source, and the release of open tile files.
#include <gtest/gtest.h>

#include <vector>

#include "common/time/Clock.h"
#include "common/memory/Mem.h"
#include "fixtures/ContainerWriter.h"
#include "mapdata/CacheFixture.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/cache/GDiskQNodeFile.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/container/GQNodeRecordReader.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::QNodeTree;
using zgeo_test::CacheFixture;

namespace {

constexpr uint32_t kOnline = GDiskCache::kOnlineSource;
constexpr uint32_t kPackage = 7;

// A tile file whose root holds one package of `body` bytes and, when
// asked, a child stored in the same file.
Bytes tile_bytes(uint32_t qnr, uint32_t body, bool with_child = false) {
  QNodeTree tree(qnr);
  tree.root().add(kPackage, Bytes(body, 0x5A));
  if (with_child) tree.root().child(1).add(kPackage, Bytes(10, 0x6B));
  return ContainerWriter::tile(tree);
}

// Tile ids on level 7, one per index.
uint32_t tile_id(uint32_t i) { return (1u << 14) + i; }

// A cache on a manual clock, with helpers that fill it from tile files.
class Bed {
 public:
  Bed() : m_scope(clock) {}

  // Puts a tile on disk, reads its record into the cache and, for a body
  // size above 0, loads the package (charged to the counter).
  GQNodeRecord* cache_tile(uint32_t id, uint32_t body = 0) {
    f.put(CacheFixture::node_path(id), tile_bytes(id, body ? body : 1));
    GQNodeRecord* record = nullptr;
    EXPECT_EQ(f.cache.read_tile_record(id, &record), 0u);
    if (!record) return nullptr;
    if (body) {
      GPackageEntry* entry = nullptr;
      EXPECT_EQ(GQNodeRecordReader::load_package(*record, kPackage, &f.cache, &entry), 0u);
    }
    EXPECT_EQ(f.cache.add_record(id, kOnline, record), 0u);
    return record;
  }

  // Moves the memory counter to exactly `bytes`.
  void set_counter(uint32_t bytes) {
    f.cache.memory_counter().add(bytes - f.cache.memory_bytes());  // wraps like the counter
  }

  // A trim at the next permitted tick with the counter at the start mark.
  void trim_now(uint32_t counter = GDiskCache::kTrimHighMark) {
    clock.advance_ms(GDiskCache::kTrimIntervalMs);
    set_counter(counter);
    f.cache.trim();
  }

  // Ids of records where generation_of answers `generation`.
  std::vector<uint32_t> ids_in(uint32_t generation, const std::vector<uint32_t>& ids) const {
    std::vector<uint32_t> out;
    for (uint32_t id : ids)
      if (f.cache.generation_of(id, kOnline) == generation) out.push_back(id);
    return out;
  }

  ManualClock clock{100000};
  CacheFixture f;

 private:
  ScopedClock m_scope;
};

class RecordCache : public ::testing::Test, public Bed {};

}  // namespace

TEST_F(RecordCache, AddAndFind) {
  GQNodeRecord* r = cache_tile(tile_id(1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(f.cache.find_record(tile_id(1), kOnline), r);
  EXPECT_EQ(f.cache.find_record(tile_id(1), 0), nullptr) << "the source is part of the key";
  EXPECT_EQ(f.cache.find_record(tile_id(2), kOnline), nullptr);
  EXPECT_EQ(f.cache.generation_of(tile_id(1), kOnline), 2u);
  EXPECT_EQ(f.cache.record_count(), 1u);
}

TEST_F(RecordCache, AddingWithoutMemoryLeavesTheRecordWithTheCaller) {
  auto* record = new (std::nothrow) GQNodeRecord(nullptr, 0, &f.cache.memory_counter());
  ASSERT_NE(record, nullptr);
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure refuse(0);
    EXPECT_EQ(f.cache.add_record(5, 0, record), kOutOfMemory);
  }
  EXPECT_EQ(f.cache.record_count(), 0u);
  delete record;
  EXPECT_EQ(f.cache.memory_bytes(), 0u);
}

TEST_F(RecordCache, ReadingATileRecord) {
  const uint32_t id = tile_id(3);
  f.put(CacheFixture::node_path(id), tile_bytes(id, 4));
  GQNodeRecord* a = nullptr;
  GQNodeRecord* b = nullptr;
  ASSERT_EQ(f.cache.read_tile_record(id, &a), 0u);
  ASSERT_EQ(f.cache.read_tile_record(id, &b), 0u);
  EXPECT_EQ(a->file_id(), id);
  EXPECT_EQ(a->child_offset(2), GQNodeRecord::kAbsentChild);
  EXPECT_EQ(a->file(), b->file()) << "records of one tile share its open file";
  EXPECT_EQ(f.files.count(), 1u);
  EXPECT_EQ(f.files.find(id)->reference_count(), 2) << "one reference per record, none left over";
  delete a;
  delete b;
  EXPECT_EQ(f.files.count(), 0u);
  EXPECT_EQ(f.cache.memory_bytes(), 0u);
}

TEST_F(RecordCache, ABrokenTileRecordClosesItsFile) {
  const uint32_t id = tile_id(4);
  f.put(CacheFixture::node_path(id), {0x0F, 1, 2});  // four child offsets promised, none there
  GQNodeRecord* record = nullptr;
  EXPECT_EQ(f.cache.read_tile_record(id, &record), kBrokenRecord);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(f.files.count(), 0u);
}

TEST_F(RecordCache, ADetachedRecordReopensItsTileThroughTheCache) {
  const uint32_t id = tile_id(5);
  f.put(CacheFixture::node_path(id), tile_bytes(id, 9));
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(f.cache.read_tile_record(id, &record), 0u);
  record->detach_file()->remove_reference();
  EXPECT_EQ(f.files.count(), 0u);
  GPackageEntry* entry = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, kPackage, &f.cache, &entry), 0u);
  EXPECT_EQ(entry->data[8], 0x5A);
  EXPECT_EQ(f.files.count(), 1u);
  delete record;
  EXPECT_EQ(f.files.count(), 0u);
}

TEST(RecordCacheTrim, Thresholds) {
  struct Case {
    const char* what;
    uint32_t counter;
    uint64_t since_last_trim;
    bool trims;
  } cases[] = {
      {"below the start mark", GDiskCache::kTrimHighMark - 1, 501, false},
      {"at the start mark", GDiskCache::kTrimHighMark, 501, true},
      {"500 ms after the last trim", GDiskCache::kTrimHighMark, 500, false},
      {"an hour after", GDiskCache::kTrimHighMark, 3600000, true},
  };
  for (const Case& c : cases) {
    Bed b;
    b.trim_now();  // the last trim
    const uint64_t last = b.clock.ticks_ms();
    ASSERT_EQ(b.f.cache.last_trim_ticks(), last);
    b.cache_tile(tile_id(6));
    b.set_counter(c.counter);
    b.clock.advance_ms(c.since_last_trim);
    b.f.cache.trim();
    EXPECT_EQ(b.f.cache.record_count(), c.trims ? 0u : 1u) << c.what;
    EXPECT_EQ(b.f.cache.last_trim_ticks(), c.trims ? last + c.since_last_trim : last) << c.what;
  }
}

TEST_F(RecordCache, TrimStopsBelowTheLowMark) {
  // Each record frees about 100,000 bytes: three take the counter from the
  // start mark below 1,835,008.
  for (uint32_t i = 0; i < 5; ++i) cache_tile(tile_id(i), 100000);
  trim_now();
  EXPECT_EQ(f.cache.record_count(), 2u);
  EXPECT_LT(f.cache.memory_bytes(), GDiskCache::kTrimLowMark);
  EXPECT_GT(f.cache.memory_bytes(), GDiskCache::kTrimLowMark - 100000);
}

TEST_F(RecordCache, ARecordFoundSinceTheLastTrimSurvivesTheNext) {
  // Every record frees more than the trim's whole span, so each trim
  // deletes exactly one record of the older generation.
  for (uint32_t i = 0; i < 3; ++i) cache_tile(tile_id(i), 300000);
  trim_now();
  ASSERT_EQ(f.cache.record_count(), 2u);
  std::vector<uint32_t> older;
  for (uint32_t i = 0; i < 3; ++i)
    if (f.cache.generation_of(tile_id(i), kOnline) == 1) older.push_back(tile_id(i));
  ASSERT_EQ(older.size(), 2u);

  ASSERT_NE(f.cache.find_record(older[0], kOnline), nullptr);
  EXPECT_EQ(f.cache.generation_of(older[0], kOnline), 2u) << "a hit in the older generation moves";
  trim_now();
  EXPECT_EQ(f.cache.generation_of(older[1], kOnline), 0u);
  EXPECT_EQ(f.cache.generation_of(older[0], kOnline), 2u);
}

TEST_F(RecordCache, RecordsWithPackagesInUseSurvive) {
  GQNodeRecord* used = cache_tile(tile_id(1), 10);
  cache_tile(tile_id(2), 10);
  used->find_entry(kPackage)->use_count = 1;
  trim_now();
  EXPECT_EQ(f.cache.generation_of(tile_id(1), kOnline), 2u);
  EXPECT_EQ(f.cache.generation_of(tile_id(2), kOnline), 0u);
  EXPECT_NE(used->find_entry(kPackage)->data, nullptr);

  used->find_entry(kPackage)->use_count = 0;
  trim_now();
  EXPECT_EQ(f.cache.record_count(), 0u);
}

TEST_F(RecordCache, AMemoryFileSharedByRecordsIsTrimmedAndStored) {
  // A downloaded tile holds a node and a child; both records read from the
  // reply file, so it has one reference per record.
  const uint32_t id = tile_id(9);
  const Bytes bytes = tile_bytes(id, 50, true);
  auto* reply = new GMemQNodeFile(id, &f.cache, true);
  reply->add_reference();
  ASSERT_EQ(reply->write(bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);

  GQNodeRecord* root = nullptr;
  GQNodeRecord* child = nullptr;
  ASSERT_EQ(GQNodeRecordReader::read_record(f.cache.memory_counter(), reply, 0, id, &root), 0u);
  ASSERT_EQ(GQNodeRecordReader::read_record(f.cache.memory_counter(), reply, root->child_offset(1), id, &child), 0u);
  root->set_memory_bodies(reply->data(), reply->byte_size());
  child->set_memory_bodies(reply->data(), reply->byte_size());
  GPackageEntry* entry = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*child, kPackage, &f.cache, &entry), 0u);
  EXPECT_EQ(entry->borrowed, 1);
  ASSERT_EQ(f.cache.add_record(id, kOnline, root), 0u);
  ASSERT_EQ(f.cache.add_record(4 * id + 1, kOnline, child), 0u);

  // While the requester holds the reply too, both records stay.
  trim_now();
  EXPECT_EQ(f.cache.record_count(), 2u);
  EXPECT_FALSE(f.exists(CacheFixture::node_path(id)));

  // Once only the records hold it, they are trimmed and the file is stored.
  reply->remove_reference();
  trim_now();
  EXPECT_EQ(f.cache.record_count(), 0u);
  EXPECT_EQ(f.get(CacheFixture::node_path(id)), bytes);
  EXPECT_EQ(f.cache.disk_total(), bytes.size());
}

TEST_F(RecordCache, ReleasingIdleFilesStopsAfterTheOlderGenerationWhenAFileCloses) {
  cache_tile(tile_id(0), 300000);
  cache_tile(tile_id(1), 300000);
  trim_now();  // deletes one; the other stays in the older generation
  const auto older = ids_in(1, {tile_id(0), tile_id(1)});
  ASSERT_EQ(older.size(), 1u);
  GQNodeRecord* newer = cache_tile(tile_id(8));
  ASSERT_EQ(f.files.count(), 2u);

  f.cache.release_idle_files();
  EXPECT_EQ(f.files.find(older[0]), nullptr) << "the older record's file closed";
  EXPECT_EQ(f.files.count(), 1u);
  EXPECT_FALSE(newer->is_detached()) << "the newer generation is not walked";

  // The detached record reopens its file when it needs a body.
  GQNodeRecord* record = f.cache.find_record(older[0], kOnline);
  ASSERT_TRUE(record->is_detached());
  EXPECT_EQ(record->file_id(), older[0]);
  EXPECT_NE(record->find_entry(kPackage)->data, nullptr) << "loaded bodies stay";
}

TEST_F(RecordCache, ReleasingIdleFilesWalksOnToTheFirstFileThatCloses) {
  cache_tile(tile_id(0), 300000);
  cache_tile(tile_id(1), 300000);
  trim_now();
  const auto older = ids_in(1, {tile_id(0), tile_id(1)});
  ASSERT_EQ(older.size(), 1u);
  bool present = false;
  GDiskQNodeFile* held = f.cache.open_tile_file(older[0], &present);  // keeps the older file open
  ASSERT_NE(held, nullptr);

  // The newer generation: two tile records and a dataset record, whose
  // file is the manager's and is never detached.
  GQNodeRecord* a = cache_tile(tile_id(2));
  GQNodeRecord* b = cache_tile(tile_id(3));
  f.put("dataset.cdt", tile_bytes(1, 4));
  GFile dataset;
  ASSERT_EQ(dataset.open(f.dir.u16("cache/dataset.cdt").c_str(), GFile::kOpenReadOnly), 0u);
  GQNodeRecord* d = nullptr;
  ASSERT_EQ(GQNodeRecordReader::read_record(f.cache.memory_counter(), &dataset, 0, 0, &d), 0u);
  ASSERT_EQ(f.cache.add_record(1, 0, d), 0u);
  ASSERT_EQ(f.files.count(), 3u);

  f.cache.release_idle_files();
  EXPECT_TRUE(f.cache.find_record(older[0], kOnline)->is_detached());
  EXPECT_EQ(a->is_detached() + b->is_detached(), 1) << "the walk stops at the first file that closes";
  EXPECT_FALSE(d->is_detached());
  EXPECT_EQ(f.files.count(), 2u);
  held->remove_reference();
  EXPECT_EQ(f.files.count(), 1u);
}

TEST(RecordCacheOpenFiles, The513thOpenFileReleasesIdleFiles) {
  struct Case {
    uint32_t open_before;
    int detached;
  } cases[] = {{511, 0}, {512, 1}};
  for (const Case& c : cases) {
    Bed b;
    std::vector<GQNodeRecord*> records;
    for (uint32_t i = 0; i < c.open_before; ++i) records.push_back(b.cache_tile(tile_id(i)));
    ASSERT_EQ(b.f.files.count(), c.open_before);
    const uint32_t next = tile_id(c.open_before);
    b.f.put(CacheFixture::node_path(next), tile_bytes(next, 1));
    bool present = false;
    GDiskQNodeFile* file = b.f.cache.open_tile_file(next, &present);
    ASSERT_NE(file, nullptr);
    int detached = 0;
    for (GQNodeRecord* r : records) detached += r->is_detached();
    EXPECT_EQ(detached, c.detached) << c.open_before;
    EXPECT_EQ(b.f.files.count(), c.open_before + 1 - c.detached);
    file->remove_reference();
  }
}
