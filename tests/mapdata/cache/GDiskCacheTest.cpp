/*
 * Exercises the disk cache from path building through storing, opening and evicting tile files, on
 * real folders made by the fixture. A tile reaches the disk when the last reference to its memory
 * file is dropped; that step may evict older tiles first, and it updates the byte total and the
 * download state. Opening goes through tables of open files and failed opens, which later stores
 * and evictions consult or change. Eviction clears one first-level folder per call and moves a
 * bucket counter on, so many tests depend on how often it has already run.
 */
#include "mapdata/cache/GDiskCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "mapdata/CacheFixture.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/cache/QblockEntry.h"
#include "mapdata/cache/GDiskQNodeFile.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::bytes_of;
using zgeo_test::CacheFixture;
using zgeo_test::u8;

// A null root and an empty one both select "./diskcache", and a limit of 0 selects 0x20000000
// bytes, which is 512 MiB.
TEST(GDiskCache, DefaultsForRootAndLimit) {
  GDiskCache cache;
  cache.init(nullptr, 0, nullptr);
  EXPECT_EQ(u8(cache.root().c_str()), "./diskcache");
  EXPECT_EQ(cache.limit(), 0x20000000u);
  EXPECT_EQ(cache.eviction_bucket(), 0u);
  EXPECT_EQ(u8(cache.make_tile_path(0x21, u".cdt").c_str()), "./diskcache/1/2/21.cdt");
  cache.init(u"", 12345, nullptr);
  EXPECT_EQ(u8(cache.root().c_str()), "./diskcache");
  EXPECT_EQ(cache.limit(), 12345u);
}

// The lowest hex digit of the id names the first folder and the next digit the second, so 0x1A2B
// lies in b/2. The file name is the id in lower-case hex without padding, which is why 0x5 has
// second folder 0 but is named "5". Uncounted files skip both folders and lie directly in the
// root.
TEST(GDiskCache, TilePaths) {
  GDiskCache cache;
  cache.init(u"root", 0, nullptr);
  struct Case {
    uint32_t id;
    const char16_t* extension;
    bool counted;
    const char* path;
  } cases[] = {
      {0x1A2B, u".cdt", true, "root/b/2/1a2b.cdt"},
      {0x21, u".cdt", true, "root/1/2/21.cdt"},
      {0x5, u".cdt", true, "root/5/0/5.cdt"},
      {0, u".cdt", true, "root/0/0/0.cdt"},
      {0xFFFFFFFF, u".cdt", false, "root/ffffffff.cdt"},  // the transfer log
      {0xFFFFFFFC, u".cdt", false, "root/fffffffc.cdt"},
      {0xABCDEF12, u"_s.cdt", true, "root/2/1/abcdef12_s.cdt"},
      {0x10, u"_d.cdt", true, "root/0/1/10_d.cdt"},
  };
  for (const Case& c : cases) EXPECT_EQ(u8(cache.make_tile_path(c.id, c.extension, c.counted).c_str()), c.path);

  cache.init(u"root/", 0, nullptr);
  EXPECT_EQ(u8(cache.make_tile_path(0x21, u".cdt").c_str()), "root/1/2/21.cdt") << "no doubled separator";
  // A trailing backslash also counts as a separator, so no slash is added after it.
  cache.init(u"C:\\maps\\", 0, nullptr);
  EXPECT_EQ(u8(cache.make_tile_path(0x21, u".cdt").c_str()), "C:\\maps\\1/2/21.cdt");
}

TEST(GDiskCache, CreatesTheSixteenBySixteenFolders) {
  CacheFixture f;  // creates them once
  const char* digits = "0123456789abcdef";
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b)
      EXPECT_TRUE(std::filesystem::is_directory(f.path(std::string{digits[a]} + "/" + digits[b])));
  EXPECT_FALSE(std::filesystem::exists(f.path("g")));
  EXPECT_EQ(f.cache.create_directories(), 0u) << "existing folders are fine";

  // Missing parents of the root are not created, and the call reports 1.
  GDiskCache orphan;
  orphan.init(f.dir.u16("missing/parent/cache").c_str(), 0, nullptr);
  EXPECT_EQ(orphan.create_directories(), 1u);
}

TEST(GDiskCache, DownloadStates) {
  CacheFixture f;
  EXPECT_EQ(f.cache.find_state(7, 0), nullptr);
  ASSERT_EQ(f.cache.add_state(7, kNotYetAvailable, 120), 0u);
  QblockEntry* s = f.cache.find_state(7, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->status, kNotYetAvailable);
  EXPECT_EQ(s->bytes, 120u);
  EXPECT_EQ(f.cache.find_state(7, 1), nullptr) << "kind is part of the key";
  // Removing the other kind of the same id must leave this entry in place.
  f.cache.remove_state(7, 1);
  EXPECT_NE(f.cache.find_state(7, 0), nullptr);
  f.cache.remove_state(7, 0);
  EXPECT_EQ(f.cache.find_state(7, 0), nullptr);

  zgeo_test::AssertionCapture capture;
  // When allocation is refused the add reports it, and no half-made entry may be found afterwards.
  ScopedAllocFailure refuse(0);
  EXPECT_EQ(f.cache.add_state(8, 0, 0), kOutOfMemory);
  EXPECT_EQ(f.cache.find_state(8, 0), nullptr);
}

// Before init there are no tables: look-ups return null, adds report kOutOfMemory, and trim and
// release_idle_files must simply return.
TEST(GDiskCache, WithoutTablesNothingIsFound) {
  GDiskCache cache;  // never initialised
  EXPECT_EQ(cache.find_state(1, 0), nullptr);
  EXPECT_EQ(cache.add_state(1, 0, 0), kOutOfMemory);
  EXPECT_EQ(cache.find_failed_open(1), nullptr);
  EXPECT_EQ(cache.find_record(1, 0), nullptr);
  EXPECT_EQ(cache.add_record(1, 0, nullptr), kOutOfMemory);
  // Starts as true so that the check below proves the failed open clears it.
  bool present = true;
  EXPECT_EQ(cache.open_tile_file(1, &present), nullptr);
  EXPECT_FALSE(present);
  cache.trim();
  cache.release_idle_files();
}

// --- storing memory files

TEST(GDiskCache, ACountedNodeFileIsStoredUnderItsTwoDigits) {
  CacheFixture f;
  const auto bytes = bytes_of(300);
  f.store(0x21, bytes);
  EXPECT_EQ(f.get("1/2/21.cdt"), bytes);
  EXPECT_EQ(f.cache.disk_total(), 300u);
  // Once the memory file is gone, its buffer no longer counts towards the cache's memory.
  EXPECT_EQ(f.cache.memory_bytes(), 0u);
}

TEST(GDiskCache, OnlyAnOpenOwnedFileIsStored) {
  struct Case {
    const char* what;
    bool owned, close_first;
    bool stored;
  } cases[] = {
      {"open and owned", true, false, true},
      {"closed before it goes", true, true, false},
      {"without a cache", false, false, false},
  };
  for (const Case& c : cases) {
    CacheFixture f;
    auto* file = new GMemQNodeFile(0x21, c.owned ? &f.cache : nullptr, true);
    file->add_reference();
    const auto bytes = bytes_of(10);
    ASSERT_EQ(file->write(bytes.data(), 10), 0u);
    if (c.close_first) file->close();
    // This drops the only reference, and that is the moment the file is stored. Closing it
    // beforehand or creating it without a cache turns the same call into a plain release.
    file->remove_reference();
    EXPECT_EQ(f.exists("1/2/21.cdt"), c.stored) << c.what;
    EXPECT_EQ(f.cache.disk_total(), c.stored ? 10u : 0u) << c.what;
  }
}

TEST(GDiskCache, TheTransferLogLiesInTheRoot) {
  CacheFixture f;
  f.store(0xFFFFFFFF, bytes_of(40), false);
  EXPECT_EQ(f.get("ffffffff.cdt"), bytes_of(40));
  EXPECT_FALSE(f.exists("f/f/ffffffff.cdt"));
}

TEST(GDiskCache, StoredBytesStartAtTheStoreOffset) {
  CacheFixture f;
  auto* file = new GMemQNodeFile(0x33, &f.cache, true);
  file->add_reference();
  const auto bytes = bytes_of(20);
  ASSERT_EQ(file->write(bytes.data(), 20), 0u);
  // The first 5 of the 20 bytes are left out of both the file and the total, which therefore grows
  // by 15.
  file->set_store_offset(5);
  file->set_extension(u"_s.cdt");
  file->remove_reference();
  EXPECT_EQ(f.get("3/3/33_s.cdt"), std::vector<uint8_t>(bytes.begin() + 5, bytes.end()));
  EXPECT_EQ(f.cache.disk_total(), 15u);

  file = new GMemQNodeFile(0x34, &f.cache, true);
  file->add_reference();
  ASSERT_EQ(file->write(bytes.data(), 20), 0u);
  file->set_store_offset(50);  // beyond the size: nothing to store
  file->remove_reference();
  EXPECT_EQ(f.get("4/3/34.cdt").size(), 0u);
}

// The size of the replaced file is taken off before the new one is added: 100 becomes 60, then
// 250, and another id adds 5 to give 255.
TEST(GDiskCache, StoringATileAgainCountsItsBytesOnce) {
  CacheFixture f;
  f.store(0x21, bytes_of(100));
  f.store(0x21, bytes_of(60));
  EXPECT_EQ(f.get("1/2/21.cdt"), bytes_of(60));
  EXPECT_EQ(f.cache.disk_total(), 60u);
  f.store(0x21, bytes_of(250));
  EXPECT_EQ(f.cache.disk_total(), 250u);
  f.store(0x22, bytes_of(5));
  EXPECT_EQ(f.cache.disk_total(), 255u);
}

// The extension decides which kind of state ends: ".cdt" ends kind 0, while "_s.cdt" and "_d.cdt"
// end kind kOtherFile. Both states are added under one id, so ending the wrong one would show.
TEST(GDiskCache, StoringEndsTheDownloadStateOfItsKind) {
  struct Case {
    const char16_t* extension;
    bool counted;
    bool node_state_left, other_state_left;
  } cases[] = {
      {u".cdt", true, false, true},
      {u"_s.cdt", true, true, false},
      {u"_d.cdt", true, true, false},
      {u".cdt", false, true, true},  // an uncounted file has no download state
  };
  for (const Case& c : cases) {
    CacheFixture f;
    ASSERT_EQ(f.cache.add_state(0x44, kNotYetAvailable, 0), 0u);
    ASSERT_EQ(f.cache.add_state(0x44, kNotYetAvailable, 0, QblockEntry::kOtherFile), 0u);
    f.store(0x44, bytes_of(3), c.counted, c.extension);
    EXPECT_EQ(f.cache.find_state(0x44, 0) != nullptr, c.node_state_left) << u8(c.extension);
    EXPECT_EQ(f.cache.find_state(0x44, 1) != nullptr, c.other_state_left) << u8(c.extension);
  }
}

// A remembered failure blocks later opens of the id, so a store has to remove it or the new tile
// could not be opened.
TEST(GDiskCache, AStoreEndsAFailedOpen) {
  CacheFixture f;
  bool present = true;
  EXPECT_EQ(f.cache.open_tile_file(0x21, &present), nullptr);
  ASSERT_NE(f.cache.find_failed_open(0x21), nullptr);
  f.store(0x21, bytes_of(8));
  EXPECT_EQ(f.cache.find_failed_open(0x21), nullptr);
  GDiskQNodeFile* file = f.cache.open_tile_file(0x21, &present);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(present);
  file->remove_reference();
}

// The byte total saved in the root's "config.cfg", or -1 without one.
int64_t saved_total(const CacheFixture& f) {
  if (!f.exists("config.cfg")) return -1;
  const auto bytes = f.get("config.cfg");
  // A size other than the 32 bytes of the current form gives -2, to tell it from a missing file.
  if (bytes.size() != 32) return -2;
  uint64_t total = 0;
  // The total follows the 20-byte record and 4-byte marker, lowest byte first, so the loop starts
  // at the highest byte, 31, and shifts down to byte 24.
  for (int i = 7; i >= 0; --i) total = total << 8 | bytes[24 + i];
  return static_cast<int64_t>(total);
}

TEST(GDiskCache, ACountedFileSavesAChangedTotal) {
  // The saved total is process-wide, so values from other tests are cleared here and this test's
  // own at the end.
  reset_process_state();
  CacheFixture f;
  f.store(0x21, bytes_of(8));
  EXPECT_EQ(saved_total(f), 8);
  EXPECT_EQ(process_cache_total(), 8u);

  // With the file deleted, a result of -1 later on means that no save has happened since.
  std::filesystem::remove(f.path("config.cfg"));
  f.store(0xFFFFFFFF, bytes_of(4), false);  // uncounted: counts, saves nothing
  EXPECT_EQ(f.cache.disk_total(), 12u);
  EXPECT_EQ(saved_total(f), -1);

  // Releases a counted file that was closed first, so nothing is stored and only the saving of the
  // total is left to observe.
  auto closed = [&] {
    auto* file = new GMemQNodeFile(0x22, &f.cache, true);
    file->add_reference();
    file->close();
    file->remove_reference();
  };
  closed();  // stores nothing, but the total differs from the saved one
  EXPECT_EQ(saved_total(f), 12);
  std::filesystem::remove(f.path("config.cfg"));
  // The total is still 12. That no file appears shows the comparison is with the remembered total,
  // not with what is on disk.
  closed();
  EXPECT_EQ(saved_total(f), -1) << "an unchanged total is not saved again";
  reset_process_state();
}

// Evicting bucket 0 removes 90 bytes from a believed total of 60, which stops at 0. The new 40
// bytes would then already fit, yet bucket 1 is evicted as well: the second pass does not depend
// on the result of the first.
TEST(GDiskCache, AFileThatWouldReachTheLimitEvictsTwiceFirst) {
  // Bucket 0 holds 90 bytes, bucket 1 30 bytes; the cache believes in 60.
  CacheFixture f(100);
  f.put("0/1/10.cdt", bytes_of(50));
  f.put("0/2/20.cdt", bytes_of(40));
  f.put("1/0/1.cdt", bytes_of(30));
  // The files above were put on disk without the cache counting them, so the total is set by hand,
  // and deliberately too low.
  f.cache.set_disk_total(60);

  f.store(0x32, bytes_of(40));  // 60 + 40 reaches the limit
  EXPECT_FALSE(f.exists("0/1/10.cdt"));
  EXPECT_FALSE(f.exists("0/2/20.cdt"));
  EXPECT_FALSE(f.exists("1/0/1.cdt"));
  EXPECT_EQ(f.cache.eviction_bucket(), 2u);
  EXPECT_TRUE(f.exists("2/3/32.cdt"));
  EXPECT_EQ(f.cache.disk_total(), 40u) << "eviction never takes the total below zero";
}

// The limit itself is out of reach: 95 + 5 = 100 is refused, 95 + 4 = 99 is accepted. Both
// eviction passes run before the refusal, on buckets 0 and 1, but the only file there is pending,
// so they free nothing.
TEST(GDiskCache, AFileStillReachingTheLimitIsNotStored) {
  CacheFixture f(100);
  f.store(0x10, bytes_of(95));
  ASSERT_EQ(f.cache.add_state(0x10, kNotYetAvailable, 0), 0u);  // pending: survives eviction
  f.store(0x21, bytes_of(5));  // 95 + 5 reaches the limit
  EXPECT_FALSE(f.exists("1/2/21.cdt"));
  EXPECT_TRUE(f.exists("0/1/10.cdt"));
  EXPECT_EQ(f.cache.disk_total(), 95u);
  EXPECT_EQ(f.cache.eviction_bucket(), 2u);
  f.store(0x21, bytes_of(4));  // 99 stays below
  EXPECT_TRUE(f.exists("1/2/21.cdt"));
}

TEST(GDiskCache, AFileWithoutBufferStoresNothing) {
  CacheFixture f;
  f.put("1/2/21.cdt", bytes_of(10));
  zgeo_test::AssertionCapture capture;
  GMemQNodeFile* file;
  {
    // The refusal covers just the constructor and the buffer's size, so the object itself is
    // created but has no buffer.
    zgeo_test::RefuseAllocationsOf refuse(GMemQNodeFile::kInitialCapacity);
    file = new GMemQNodeFile(0x21, &f.cache, true);
  }
  ASSERT_FALSE(file->has_buffer());
  file->add_reference();
  file->remove_reference();
  EXPECT_EQ(f.get("1/2/21.cdt"), bytes_of(10)) << "the tile on disk is left alone";
}

// --- opening tile files

TEST(GDiskCache, OpeningTileFiles) {
  CacheFixture f;
  f.put("1/2/21.cdt", bytes_of(10));
  f.put("2/2/22.cdt", {});
  bool present = false;

  // The open file is listed in the table by id until its last reference goes. Each successful open
  // adds a reference, so the two opens here need two removals.
  GDiskQNodeFile* a = f.cache.open_tile_file(0x21, &present);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(present);
  EXPECT_TRUE(a->is_on_disk());
  EXPECT_EQ(a->id(), 0x21u);
  EXPECT_EQ(f.files.count(), 1u);
  EXPECT_EQ(f.files.find(0x21), a);

  GDiskQNodeFile* again = f.cache.open_tile_file(0x21, &present);
  EXPECT_EQ(again, a) << "an open file is shared";
  EXPECT_TRUE(present);
  EXPECT_EQ(a->reference_count(), 2);
  uint8_t first[2] = {};
  ASSERT_EQ(a->read(first, 2), 0u);
  EXPECT_EQ(first[1], 2);
  again->remove_reference();
  a->remove_reference();
  EXPECT_EQ(f.files.count(), 0u);
  EXPECT_EQ(f.files.find(0x21), nullptr);

  present = true;
  EXPECT_EQ(f.cache.open_tile_file(0x22, &present), nullptr) << "an empty tile counts as missing";
  EXPECT_FALSE(present);
  // Unlike a missing file, an empty one is not remembered as a failed open.
  EXPECT_EQ(f.cache.find_failed_open(0x22), nullptr);
  EXPECT_EQ(f.files.count(), 0u);
}

// A failed open leaves an entry for the id, and later opens and record reads stop at that entry
// without looking at the disk.
TEST(GDiskCache, AFailedOpenIsRemembered) {
  CacheFixture f;
  bool present = true;
  EXPECT_EQ(f.cache.open_tile_file(0x77, &present), nullptr);
  EXPECT_FALSE(present);
  QblockEntry* failed = f.cache.find_failed_open(0x77);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->status, kOpenFailed);
  EXPECT_EQ(f.files.count(), 0u);

  // The file appears behind the cache's back: it is not tried again.
  f.put("7/7/77.cdt", bytes_of(10));
  EXPECT_EQ(f.cache.open_tile_file(0x77, &present), nullptr);
  GQNodeRecord* record = nullptr;
  EXPECT_EQ(f.cache.read_tile_record(0x77, &record), kNotYetAvailable);
  EXPECT_EQ(record, nullptr);
}

TEST(GDiskCache, AMissingTileHasNoRecord) {
  CacheFixture f;
  GQNodeRecord* record = nullptr;
  EXPECT_EQ(f.cache.read_tile_record(0x55, &record), kNotYetAvailable);
  EXPECT_EQ(record, nullptr);
}

// --- eviction

TEST(GDiskCache, EvictionWalksTheBucketsRoundRobin) {
  CacheFixture f;
  // One file in every bucket b, in second-level folder 15 - b.
  for (uint32_t b = 0; b < 16; ++b) f.store((15 - b) << 4 | b, bytes_of(10));
  EXPECT_EQ(f.cache.disk_total(), 160u);
  for (uint32_t round = 0; round < 17; ++round) {
    const uint32_t bucket = round & 15;
    EXPECT_EQ(f.cache.eviction_bucket(), bucket);
    // Round 16 wraps around to bucket 0, which round 0 emptied, so a file is put back to give this
    // pass something to remove.
    if (round == 16) f.store((15 - 0) << 4 | 0, bytes_of(10));
    f.cache.evict();
    for (uint32_t b = 0; b < 16; ++b)
      EXPECT_EQ(f.exists(CacheFixture::node_path((15 - b) << 4 | b)), round < 16 && b > round)
          << "round " << round << " bucket " << b;
    // Each of the first 16 rounds removes one file of 10 bytes, from 150 left after round 0 down
    // to 0 after round 15.
    EXPECT_EQ(f.cache.disk_total(), round < 16 ? 150u - 10 * round : 0u);
  }
  EXPECT_EQ(f.cache.eviction_bucket(), 1u);
}

// Bucket 3 holds files that must go next to files that must stay. Of the 157 counted bytes, 10, 40
// and 7 are removed and 100 remain; the text file was never counted.
TEST(GDiskCache, EvictionKeepsPendingAndOpenFiles) {
  CacheFixture f;
  f.store(0x03, bytes_of(10));   // 3/0
  f.store(0x13, bytes_of(20));   // 3/1: pending
  f.store(0xF3, bytes_of(30));   // 3/f: open
  f.store(0x123, bytes_of(40));  // 3/2
  f.store(0x14, bytes_of(50));   // 4/1: another bucket
  f.store(0xF3, bytes_of(7), true, u"_s.cdt");  // a bitmap tile of an open node
  f.put("3/0/notes.txt", bytes_of(3));
  ASSERT_EQ(f.cache.disk_total(), 157u);
  ASSERT_EQ(f.cache.add_state(0x13, kNotYetAvailable, 0), 0u);
  bool present = false;
  GDiskQNodeFile* open = f.cache.open_tile_file(0xF3, &present);
  ASSERT_NE(open, nullptr);

  // These buckets are empty, so the total must not move; they only bring the counter to 3.
  for (int i = 0; i < 3; ++i) f.cache.evict();  // buckets 0, 1, 2
  EXPECT_EQ(f.cache.disk_total(), 157u);
  f.cache.evict();  // bucket 3

  EXPECT_FALSE(f.exists("3/0/3.cdt"));
  EXPECT_TRUE(f.exists("3/1/13.cdt")) << "a pending download survives";
  EXPECT_TRUE(f.exists("3/f/f3.cdt")) << "an open file survives";
  // An open file protects just itself, not other files with the same id. A pending download, in
  // contrast, protects every extension of its id, as the next test shows with "13_s.cdt".
  EXPECT_FALSE(f.exists("3/f/f3_s.cdt")) << "only the open file itself";
  EXPECT_FALSE(f.exists("3/2/123.cdt"));
  EXPECT_TRUE(f.exists("4/1/14.cdt"));
  EXPECT_TRUE(f.exists("3/0/notes.txt")) << "only tile files are evicted";
  EXPECT_EQ(f.cache.disk_total(), 157u - 10 - 40 - 7);

  // The open file still reads its bytes.
  uint8_t first = 0;
  ASSERT_EQ(open->seek(0, 0), 0u);
  ASSERT_EQ(open->read(&first, 1), 0u);
  EXPECT_EQ(first, 1);
  open->remove_reference();
}

// The id is the run of hex digits at the start of the name: "13.old" and "0013" both give 0x13,
// "113" gives another id and "zz" has no digits. In the long name the part that is read holds only
// zeros, so the 13 at its end is not seen.
TEST(GDiskCache, EvictionReadsTheIdFromTheName) {
  CacheFixture f;
  // Names whose digits give id 0x13 (pending) survive; the others go.
  f.put("3/1/13.cdt", bytes_of(1));
  f.put("3/1/13.old.cdt", bytes_of(1));
  f.put("3/1/13_s.cdt", bytes_of(1));
  f.put("3/1/0013.cdt", bytes_of(1));
  f.put("3/1/113.cdt", bytes_of(1));
  f.put("3/1/zz.cdt", bytes_of(1));
  f.put("3/1/" + std::string(40, '0') + "13.cdt", bytes_of(1));  // digits beyond 31 are not read
  ASSERT_EQ(f.cache.add_state(0x13, kNotYetAvailable, 0), 0u);
  // Eviction starts at bucket 0, so the fourth call is the one that reaches folder 3.
  for (int i = 0; i < 4; ++i) f.cache.evict();
  EXPECT_TRUE(f.exists("3/1/13.cdt"));
  EXPECT_TRUE(f.exists("3/1/13.old.cdt"));
  EXPECT_TRUE(f.exists("3/1/13_s.cdt"));
  EXPECT_TRUE(f.exists("3/1/0013.cdt"));
  EXPECT_FALSE(f.exists("3/1/113.cdt"));
  EXPECT_FALSE(f.exists("3/1/zz.cdt"));
  EXPECT_FALSE(f.exists("3/1/" + std::string(40, '0') + "13.cdt"));
}
