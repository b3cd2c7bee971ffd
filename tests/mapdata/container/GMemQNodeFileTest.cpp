/*
 * Runs a file that lives wholly in one memory buffer through construction, writes, reads, seeks,
 * truncation, borrowed reads and the loss of its buffer. The tests make it through ClosedFile,
 * which holds one reference and closes the file before giving that reference back. Size, position
 * and capacity are separate values, and a failed call is checked for what it leaves of them. Where
 * a cache is passed, its memory counter has to follow the buffer, so the cache is declared first
 * and outlives the file.
 */
#include "mapdata/container/GMemQNodeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/records/GPackageEntry.h"
#include "common/memory/Mem.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/CacheFixture.h"
#include "support/AssertionCapture.h"

using namespace zcore;

namespace {

// The charge of a new file that is owned and counted: 68 overhead bytes plus the 16384-byte
// buffer, 16452 in all.
constexpr uint32_t kFullCharge = GMemQNodeFile::kOverheadBytes + GMemQNodeFile::kInitialCapacity;

// A file that is closed before it goes, so that it stores nothing.
struct ClosedFile {
  ClosedFile(GDiskCache* cache = nullptr, bool counted = true) : file(new GMemQNodeFile(0x21, cache, counted)) {
    file->add_reference();
  }
  ~ClosedFile() {
    // The order matters: after remove_reference() the file may be gone and can no longer be
    // closed.
    file->close();
    file->remove_reference();
  }
  GMemQNodeFile* operator->() const { return file; }
  GMemQNodeFile* file;
};

std::vector<uint8_t> contents(GMemQNodeFile& f) { return {f.data(), f.data() + f.byte_size()}; }

}  // namespace

TEST(GMemQNodeFile, ConstructedEmptyWithBufferAndNodeExtension) {
  ClosedFile f;
  EXPECT_TRUE(f->has_buffer());
  EXPECT_EQ(f->capacity(), 16384u);
  EXPECT_EQ(f->byte_size(), 0u);
  EXPECT_TRUE(f->is_open_for_store());
  EXPECT_TRUE(f->extension().equals(u".cdt"));
  EXPECT_EQ(f->store_offset(), 0u);
  EXPECT_FALSE(f->is_on_disk());
  EXPECT_EQ(f->open(u"ignored", 0), 0u);
}

TEST(GMemQNodeFile, OnlyOwnedCountedFilesChargeTheMemoryCounter) {
  struct Case {
    bool owned, counted;
    uint32_t charge;
  } cases[] = {{true, true, kFullCharge}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    GDiskCache cache;
    {
      ClosedFile f(c.owned ? &cache : nullptr, c.counted);
      EXPECT_EQ(cache.memory_bytes(), c.charge) << c.owned << c.counted;
      // 20000 bytes exceed the 16384 allocated at construction, so the write has to grow the
      // buffer, and in the one charged case the counter moves from 16452 to 20068.
      const std::vector<uint8_t> big(20000, 7);
      ASSERT_EQ(f->write(big.data(), 20000), 0u);
      EXPECT_EQ(cache.memory_bytes(), c.charge ? 68u + 20000u : 0u);
    }
    EXPECT_EQ(cache.memory_bytes(), 0u) << "the destructor takes back what was charged";
  }
}

TEST(GMemQNodeFile, WritesGrowTheBufferToExactlyTheEnd) {
  ClosedFile f;
  const std::vector<uint8_t> a(20, 1), b(10, 2);
  ASSERT_EQ(f->write(a.data(), 20), 0u);
  ASSERT_EQ(f->write(b.data(), 10), 0u);
  EXPECT_EQ(f->byte_size(), 30u);
  EXPECT_EQ(f->capacity(), 16384u);

  // Goes back into the 30 existing bytes. The write then ends at 25 + 16400 = 16425, past the
  // 16384 allocated, and the capacity becomes exactly that end. Byte 24 still comes from b, which
  // covered 20 to 29.
  ASSERT_EQ(f->seek(25, 0), 0u);
  const std::vector<uint8_t> c(16400, 3);
  ASSERT_EQ(f->write(c.data(), 16400), 0u);
  EXPECT_EQ(f->capacity(), 25u + 16400u);
  EXPECT_EQ(f->byte_size(), 25u + 16400u);
  EXPECT_EQ(f->position(), 25u + 16400u);
  EXPECT_EQ(f->data()[24], 2);
  EXPECT_EQ(f->data()[25], 3);

  // A write inside the file overwrites and keeps the size.
  ASSERT_EQ(f->seek(0, 0), 0u);
  ASSERT_EQ(f->write(b.data(), 10), 0u);
  EXPECT_EQ(f->byte_size(), 25u + 16400u);
  EXPECT_EQ(f->position(), 10u);
}

TEST(GMemQNodeFile, AWriteThatCannotGrowCopiesNothing) {
  GDiskCache cache;
  ClosedFile f(&cache, true);
  const std::vector<uint8_t> a(100, 5);
  ASSERT_EQ(f->write(a.data(), 100), 0u);
  const std::vector<uint8_t> big(20000, 9);
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure refuse(0);
    EXPECT_EQ(f->write(big.data(), 20000), kOutOfMemory);
  }
  // Growing comes before copying and bookkeeping: a refused growth leaves size, position,
  // capacity, charge and old bytes as they were.
  EXPECT_EQ(f->byte_size(), 100u);
  EXPECT_EQ(f->position(), 100u);
  EXPECT_EQ(f->capacity(), 16384u);
  EXPECT_EQ(cache.memory_bytes(), kFullCharge);
  EXPECT_EQ(contents(*f.file), a);
}

TEST(GMemQNodeFile, ReadsCopyWhatIsLeft) {
  ClosedFile f;
  const std::vector<uint8_t> a = {1, 2, 3, 4, 5};
  ASSERT_EQ(f->write(a.data(), 5), 0u);
  ASSERT_EQ(f->seek(1, 0), 0u);
  uint8_t out[8] = {};
  EXPECT_EQ(f->read(out, 2), 0u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(f->position(), 3u);
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(f->read(out, 8), 0u) << "a short read is not an error";
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(out[2], 0xEE) << "nothing beyond the size is copied";
  EXPECT_EQ(f->position(), 5u);

  // With a count pointer the same short read returns kEndOfFile and reports what was copied: 2
  // bytes from position 3 of 5. Asking for 0 bytes at the end still succeeds.
  uint32_t n = 99;
  ASSERT_EQ(f->seek(3, 0), 0u);
  EXPECT_EQ(f->read(out, 8, &n), kEndOfFile);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(f->read(out, 0, &n), 0u);
  EXPECT_EQ(n, 0u);
}

TEST(GMemQNodeFile, SeeksStopAtTheSize) {
  // The file holds 10 bytes. A target past them fails but still moves the position to 10, while a
  // relative target below 0 fails and leaves it at 3. The low half of 1 << 32 is 0, so a seek that
  // dropped the high half would succeed at 0.
  struct Case {
    const char* what;
    uint32_t start;
    int op;  // 0 seek, 1 seek_relative, 2 seek_end
    int64_t offset;
    Status status;
    uint32_t position;
  } cases[] = {
      {"seek inside", 0, 0, 7, 0, 7},
      {"seek to the size", 0, 0, 10, 0, 10},
      {"seek beyond", 3, 0, 11, kSeekFailed, 10},
      {"seek beyond 4 GiB", 3, 0, int64_t{1} << 32, kSeekFailed, 10},
      {"relative forward", 3, 1, 4, 0, 7},
      {"relative back", 3, 1, -3, 0, 0},
      {"relative beyond", 3, 1, 8, kSeekFailed, 10},
      {"relative before the start", 3, 1, -4, kSeekRelativeFailed, 3},
      {"relative far before", 3, 1, INT64_MIN, kSeekRelativeFailed, 3},
      {"to the end", 3, 2, 0, 0, 10},
  };
  for (const Case& c : cases) {
    ClosedFile f;
    const std::vector<uint8_t> a(10, 1);
    ASSERT_EQ(f->write(a.data(), 10), 0u);
    ASSERT_EQ(f->seek(c.start, 0), 0u);
    // The offset travels as two 32-bit halves of its two's complement: -3 becomes low 0xFFFFFFFD
    // and high 0xFFFFFFFF.
    const auto u = static_cast<uint64_t>(c.offset);
    const auto lo = static_cast<uint32_t>(u), hi = static_cast<uint32_t>(u >> 32);
    const Status s = c.op == 0 ? f->seek(lo, hi) : c.op == 1 ? f->seek_relative(lo, hi) : f->seek_end();
    EXPECT_EQ(s, c.status) << c.what;
    uint32_t position = 0;
    EXPECT_EQ(f->tell(&position), 0u);
    EXPECT_EQ(position, c.position) << c.what;
  }
}

TEST(GMemQNodeFile, SeekingAnEmptyFileStaysAtZero) {
  ClosedFile f;
  EXPECT_EQ(f->seek(20, 0), kSeekFailed);
  EXPECT_EQ(f->position(), 0u);
}

TEST(GMemQNodeFile, TruncateEndsTheFileAtThePosition) {
  ClosedFile f;
  const std::vector<uint8_t> a(10, 1);
  ASSERT_EQ(f->write(a.data(), 10), 0u);
  ASSERT_EQ(f->seek(4, 0), 0u);
  EXPECT_EQ(f->truncate(), 0u);
  uint32_t size = 0;
  EXPECT_EQ(f->size(&size), 0u);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(f->capacity(), 16384u);
}

TEST(GMemQNodeFile, ReadAtBorrowsTheBufferWithoutCopying) {
  ClosedFile f;
  const std::vector<uint8_t> a = {10, 11, 12, 13, 14, 15};
  ASSERT_EQ(f->write(a.data(), 6), 0u);
  GPackageEntry entry;
  entry.use_count = 3;
  ASSERT_EQ(f->read_at(&entry, 2, 3), 0u);
  EXPECT_EQ(entry.data, f->data() + 2) << "the entry points into the buffer";
  EXPECT_EQ(entry.borrowed, 1) << "a borrowed body is never freed by its entry";
  EXPECT_EQ(entry.use_count, 0);
  // The position is left at the start of the borrowed range, 2, and not behind it at 5.
  EXPECT_EQ(f->position(), 2u);

  GPackageEntry whole;
  EXPECT_EQ(f->read_at(&whole, 0, 6), 0u);
  // An empty range may start right at the size but no further: 6+0 passes here, and 7+0 is refused
  // in the next test.
  GPackageEntry empty_at_end;
  EXPECT_EQ(f->read_at(&empty_at_end, 6, 0), 0u);
}

TEST(GMemQNodeFile, ReadAtRefusesBytesTheFileDoesNotHave) {
  // Package offsets and sizes come from the file's own bytes.
  struct Case {
    // The last two wrap in 32 bits: 1 + 0xFFFFFFFF gives 0 and 0xFFFFFFFF + 2 gives 1, so a check
    // on the plain sum would let them pass.
    uint32_t offset, count;
  } cases[] = {{0, 7}, {4, 3}, {7, 0}, {6, 1}, {1, 0xFFFFFFFF}, {0xFFFFFFFF, 2}};
  for (const Case& c : cases) {
    ClosedFile f;
    const std::vector<uint8_t> a(6, 1);
    ASSERT_EQ(f->write(a.data(), 6), 0u);
    GPackageEntry entry;
    EXPECT_EQ(f->read_at(&entry, c.offset, c.count), kEndOfFile) << c.offset << "+" << c.count;
    EXPECT_EQ(entry.data, nullptr);
    EXPECT_EQ(entry.borrowed, 0);
  }
}

TEST(GMemQNodeFile, WithoutBufferEveryOperationButSizeFails) {
  GDiskCache cache;
  zgeo_test::AssertionCapture capture;
  std::unique_ptr<ClosedFile> f;
  {
    // Refuses requests of the buffer's size, so the file object itself is still created.
    zgeo_test::RefuseAllocationsOf refuse(GMemQNodeFile::kInitialCapacity);
    f = std::make_unique<ClosedFile>(&cache, true);
  }
  GMemQNodeFile& file = *f->file;
  EXPECT_FALSE(file.has_buffer());
  EXPECT_EQ(file.capacity(), 0u);
  EXPECT_EQ(cache.memory_bytes(), 68u) << "only the file's own bytes are charged";

  uint8_t byte = 1;
  uint32_t value = 5;
  GPackageEntry entry;
  EXPECT_EQ(file.read(&byte, 1), kReadFailed);
  EXPECT_EQ(file.read(&byte, 1, &value), kReadFailed);
  EXPECT_EQ(file.read_at(&entry, 0, 0), kReadFailed);
  EXPECT_EQ(file.write(&byte, 1), kWriteFailed);
  EXPECT_EQ(file.seek(0, 0), kSeekFailed);
  EXPECT_EQ(file.seek_relative(0, 0), kSeekRelativeFailed);
  EXPECT_EQ(file.seek_end(), kSeekEndFailed);
  EXPECT_EQ(file.tell(&value), kTellFailed);
  EXPECT_EQ(file.truncate(), kTruncateFailed);
  EXPECT_EQ(file.open(u"x", 0), kOpenFailed);
  EXPECT_EQ(file.size(&value), 0u);
  EXPECT_EQ(value, 0u);
  // Destroys the file while the cache is still alive, so the 68 bytes can be taken back from its
  // counter.
  f.reset();
  EXPECT_EQ(cache.memory_bytes(), 0u);
}
