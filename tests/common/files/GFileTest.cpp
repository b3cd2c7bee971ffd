/*
 * The tests drive GFile against real files. Each test that needs the disk makes its own TempDir,
 * passes paths to GFile as UTF-16, and checks the outcome both through GFile's status codes and by
 * reading the file back through TempDir, after closing it so that the check sees the finished
 * file. The tests pin down which status a call returns, what it stores in its output arguments
 * when it fails, and where the file position ends up.
 */
#include "common/files/GFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/records/GPackageEntry.h"
#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/BytePattern.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::byte_pattern;
using zgeo_test::TempDir;

namespace {

// A failing call is reported without ending the test, and the caller then gets whatever size
// stored, which is 0xFFFFFFFF for a closed file.
uint32_t size_of(GFile& f) {
  uint32_t n = 0;
  EXPECT_EQ(f.size(&n), kOk);
  return n;
}

uint32_t position_of(GFile& f) {
  uint32_t p = 0;
  EXPECT_EQ(f.tell(&p), kOk);
  return p;
}

// Plays two roles: the value that tell and size store when they fail, and either 32-bit half of a
// 64-bit offset of -1 for seek_relative.
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

}  // namespace

TEST(GFile, OpenModes) {
  struct Case {
    const char* name;
    std::string path;  // relative to the temporary directory
    uint32_t mode;
    Status expect;
    int size_after;  // of the file on disk, -1: absent
  };
  // Truncation needs write access: combined with read-only it makes the open fail, and the ten
  // bytes stay as they were.
  const Case cases[] = {
      {"read-only needs the file", "missing", GFile::kOpenReadOnly, kOpenFailed, -1},
      {"read-write creates the file", "missing", GFile::kOpenReadWrite, kOk, 0},
      {"read-only opens", "ten", GFile::kOpenReadOnly, kOk, 10},
      {"read-write keeps the bytes", "ten", GFile::kOpenReadWrite, kOk, 10},
      {"truncate empties", "ten", GFile::kOpenReadWrite | GFile::kOpenTruncate, kOk, 0},
      {"read-only cannot truncate", "ten", GFile::kOpenReadOnly | GFile::kOpenTruncate, kOpenFailed, 10},
      {"a directory is no file", "sub", GFile::kOpenReadOnly, kOpenFailed, -1},
      {"a directory is no file to write", "sub", GFile::kOpenReadWrite, kOpenFailed, -1},
      {"missing folder", "none/file", GFile::kOpenReadWrite, kOpenFailed, -1},
      {"backslash separates too", "sub\\inner", GFile::kOpenReadOnly, kOk, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, because some cases create "missing" or empty "ten", which
    // would change what later cases find.
    TempDir dir;
    dir.write("ten", byte_pattern(10));
    ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0777), 0);
    dir.write("sub/inner", byte_pattern(3));
    GFile f;
    EXPECT_EQ(f.open(dir.u16(c.path).c_str(), c.mode), c.expect);
    EXPECT_EQ(f.is_open(), c.expect == kOk);
    // The block cache follows the open state: present after a successful open, null after a failed
    // one.
    EXPECT_EQ(f.block_cache() != nullptr, c.expect == kOk);
    f.close();
    // The test reaches the disk by the OS path, so it turns backslashes into slashes itself:
    // "sub\\inner" is read back as "sub/inner".
    std::string os_path = c.path;
    for (char& ch : os_path)
      if (ch == '\\') ch = '/';
    struct stat st;
    // A size of -1 also covers "sub", which does exist but as a directory, so either a failing
    // stat or a directory passes.
    if (c.size_after < 0)
      EXPECT_TRUE(stat(dir.path(os_path).c_str(), &st) != 0 || S_ISDIR(st.st_mode));
    else
      EXPECT_EQ(dir.read(os_path).size(), static_cast<size_t>(c.size_after));
  }
}

// The sizes differ so that 7 can only come from "b". close returns 1 when it had a file to close
// and 0 when there was none.
TEST(GFile, ReopenClosesTheOpenFileFirst) {
  TempDir dir;
  dir.write("a", byte_pattern(4));
  dir.write("b", byte_pattern(7));
  GFile f;
  ASSERT_EQ(f.open(dir.u16("a").c_str(), GFile::kOpenReadOnly), kOk);
  ASSERT_EQ(f.open(dir.u16("b").c_str(), GFile::kOpenReadOnly), kOk);
  EXPECT_EQ(size_of(f), 7u);
  EXPECT_EQ(f.close(), 1u);
}

TEST(GFile, ClosedFileResults) {
  GFile f;
  uint8_t byte = 0;
  // A value other than 0, so that the check below proves that a failed read stores a count of 0.
  uint32_t n = 123;
  EXPECT_EQ(f.close(), 0u);
  EXPECT_EQ(f.read(&byte, 1, &n), kReadFailed);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(f.read(&byte, 1), kReadFailed);
  EXPECT_EQ(f.write(&byte, 1), kWriteFailed);
  EXPECT_EQ(f.seek(0, 0), kSeekFailed);
  EXPECT_EQ(f.seek_relative(0, 0), kSeekRelativeFailed);
  EXPECT_EQ(f.seek_end(), kSeekEndFailed);
  EXPECT_EQ(f.tell(&n), kTellFailed);
  EXPECT_EQ(n, kMinusOne);  // stored also on failure
  // Cleared because tell has just left kMinusOne in it, which would hide a size call that stores
  // nothing.
  n = 0;
  EXPECT_EQ(f.size(&n), kSizeFailed);
  EXPECT_EQ(n, kMinusOne);
  EXPECT_EQ(f.truncate(), kTruncateFailed);
  // set_size passes on the status of tell here instead of having one of its own for a closed file.
  EXPECT_EQ(f.set_size(4), kTellFailed);
  EXPECT_FALSE(f.is_open());
}

TEST(GFile, KindOfFile) {
  GFile f;
  EXPECT_TRUE(f.is_on_disk());
  EXPECT_FALSE(f.is_remote());
}

TEST(GFile, ReadWriteSeekTell) {
  TempDir dir;
  GFile f;
  ASSERT_EQ(f.open(dir.u16("f").c_str(), GFile::kOpenReadWrite), kOk);
  const std::vector<uint8_t> bytes = byte_pattern(10);
  EXPECT_EQ(f.write(bytes.data(), 10), kOk);
  EXPECT_EQ(position_of(f), 10u);
  EXPECT_EQ(size_of(f), 10u);

  uint8_t got[16] = {};
  EXPECT_EQ(f.seek(2, 0), kOk);
  EXPECT_EQ(f.read(got, 3), kOk);
  EXPECT_EQ(std::memcmp(got, &bytes[2], 3), 0);
  EXPECT_EQ(position_of(f), 5u);
  // The offset is a signed 64-bit number given as its low and then its high word, so both words
  // are all ones for -1: position 5 becomes 4.
  EXPECT_EQ(f.seek_relative(kMinusOne, kMinusOne), kOk);  // -1
  EXPECT_EQ(position_of(f), 4u);
  // From position 4 this would land at -1, before the start of the file, so it is refused.
  EXPECT_EQ(f.seek_relative(static_cast<uint32_t>(-5), kMinusOne), kSeekRelativeFailed);
  EXPECT_EQ(f.seek_end(), kOk);
  EXPECT_EQ(position_of(f), 10u);

  uint32_t n = 99;
  EXPECT_EQ(f.seek(7, 0), kOk);
  // Only 3 of the 5 bytes lie before the end at 10. A short read still delivers them and counts
  // them, along with kEndOfFile, so a caller has to look at the count too. The next read starts at
  // the end and delivers 0.
  EXPECT_EQ(f.read(got, 5, &n), kEndOfFile);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::memcmp(got, &bytes[7], 3), 0);
  EXPECT_EQ(f.read(got, 1, &n), kEndOfFile);
  EXPECT_EQ(n, 0u);

  // Truncating at the position ends the file there.
  EXPECT_EQ(f.seek(6, 0), kOk);
  EXPECT_EQ(f.truncate(), kOk);
  EXPECT_EQ(size_of(f), 6u);
  EXPECT_EQ(f.close(), 1u);
  EXPECT_EQ(dir.read("f"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6));
}

TEST(GFile, ReadOnlyFileRefusesChanges) {
  TempDir dir;
  dir.write("f", byte_pattern(8));
  GFile f;
  ASSERT_EQ(f.open(dir.u16("f").c_str(), GFile::kOpenReadOnly), kOk);
  const uint8_t byte = 1;
  EXPECT_EQ(f.write(&byte, 1), kWriteFailed);
  EXPECT_EQ(f.truncate(), kTruncateFailed);
  // write_le reports a refused write with the same status as write.
  EXPECT_EQ(f.write_le(7, 2), kWriteFailed);
  EXPECT_EQ(f.close(), 1u);
  EXPECT_EQ(dir.read("f"), byte_pattern(8));
}

// The second argument of write_le is a byte count: that many low bytes go out, lowest first, and
// higher ones are dropped. 0xFFAABBCC with 3 gives CC BB AA, and 0x1234 with 1 gives 34.
TEST(GFile, LittleEndianHelpers) {
  TempDir dir;
  GFile f;
  ASSERT_EQ(f.open(dir.u16("f").c_str(), GFile::kOpenReadWrite), kOk);
  EXPECT_EQ(f.write_le(0x11223344, 4), kOk);
  EXPECT_EQ(f.write_le(0xFFAABBCC, 3), kOk);
  EXPECT_EQ(f.write_le(0x1234, 1), kOk);
  EXPECT_EQ(f.write_le(0x80FF, 2), kOk);
  ASSERT_EQ(f.seek(0, 0), kOk);
  uint32_t v = 0;
  EXPECT_EQ(f.read_u32(&v), kOk);
  EXPECT_EQ(v, 0x11223344u);
  EXPECT_EQ(f.read_u24(&v), kOk);
  EXPECT_EQ(v, 0xAABBCCu);
  // Reads need not match the writes: this one takes the single byte 34 and then FF 80, giving
  // 0x80FF34. With 4 + 3 + 3 bytes read, all ten are used up and the next read meets the end.
  EXPECT_EQ(f.read_u24(&v), kOk);
  EXPECT_EQ(v, 0x80FF34u);
  EXPECT_EQ(f.read_u32(&v), kEndOfFile);
  f.close();
  const std::vector<uint8_t> expect = {0x44, 0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0x34, 0xFF, 0x80};
  EXPECT_EQ(dir.read("f"), expect);
}

TEST(GFile, SetSize) {
  struct Case {
    const char* name;
    uint32_t initial;
    uint32_t position;
    uint32_t n;
  };
  const Case cases[] = {
      {"same size", 100, 40, 100},  {"smaller", 100, 40, 30},  {"to zero", 100, 0, 0},
      {"larger", 100, 40, 20000},    {"from empty", 0, 0, 5},   {"position past new end", 100, 90, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("f", byte_pattern(c.initial));
    GFile f;
    ASSERT_EQ(f.open(dir.u16("f").c_str(), GFile::kOpenReadWrite), kOk);
    ASSERT_EQ(f.seek(c.position, 0), kOk);
    EXPECT_EQ(f.set_size(c.n), kOk);
    // set_size puts the position back even if it now lies past the end: 90 in a file cut to 50
    // bytes.
    EXPECT_EQ(position_of(f), c.position);
    EXPECT_EQ(size_of(f), c.n);
    f.close();
    std::vector<uint8_t> expect = byte_pattern(c.initial);
    expect.resize(c.n, 0);  // grows with zero bytes
    EXPECT_EQ(dir.read("f"), expect);
  }
}

// read_at allocates a buffer for the entry, fills it from the given offset and leaves four zero
// bytes after the requested count. It also resets use_count and borrowed, which is why they start
// out nonzero here.
TEST(GFile, ReadAtKeepsAZeroTail) {
  TempDir dir;
  const std::vector<uint8_t> bytes = byte_pattern(40);
  dir.write("f", bytes);
  GFile f;
  ASSERT_EQ(f.open(dir.u16("f").c_str(), GFile::kOpenReadOnly), kOk);

  struct Case {
    uint32_t offset;
    uint32_t count;
    Status expect;
    uint32_t delivered;
  };
  // Reaching the end is no error in itself: 0 bytes at offset 40 succeed, while 10 bytes at 35
  // deliver 5 and report kEndOfFile.
  const Case cases[] = {{5, 10, kOk, 10}, {0, 40, kOk, 40}, {35, 10, kEndOfFile, 5}, {40, 0, kOk, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    GPackageEntry entry;
    entry.use_count = 7;
    entry.borrowed = 1;
    EXPECT_EQ(f.read_at(&entry, c.offset, c.count), c.expect);
    ASSERT_NE(entry.data, nullptr);
    EXPECT_EQ(entry.use_count, 0);
    EXPECT_EQ(entry.borrowed, 0);
    EXPECT_EQ(std::memcmp(entry.data, &bytes[c.offset], c.delivered), 0);
    // The zero tail starts at the requested count, not at the delivered one: for 10 bytes at 35 it
    // is checked at index 10, though the file gave only 5.
    const uint8_t zeros[4] = {};
    EXPECT_EQ(std::memcmp(entry.data + c.count, zeros, 4), 0);
    // The caller owns the buffer and frees it, also after a short read.
    mem_free(&entry.data);
  }

  GPackageEntry entry;
  {
    AssertionCapture capture;
    // The allocation fails only while this object lives, so the inner block ends before read_at is
    // called again below.
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(f.read_at(&entry, 0, 8), kOutOfMemory);
  }
  EXPECT_EQ(entry.data, nullptr);
  EXPECT_EQ(f.read_at(&entry, 0xFFFFFFF0u, 8), kEndOfFile);  // far past the end
  mem_free(&entry.data);
}

// Only a path reported as not found gives kFileMissing. Any other outcome gives kOk, so kOk does
// not prove that there is a regular file that can be opened.
TEST(GFile, Exists) {
  TempDir dir;
  dir.write("file", byte_pattern(3));
  ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0777), 0);
  struct Case {
    std::string path;
    Status expect;
  };
  const Case cases[] = {
      {"file", kOk},
      {"missing", kFileMissing},
      {"none/missing", kFileMissing},  // the platform reports a missing folder as not found
      {"sub", kOk},                    // exists, though it is no file
      {"file/below", kOk},             // not a folder: another failure than not found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GFile::exists(dir.u16(c.path).c_str()), c.expect);
  }
  EXPECT_EQ(GFile::exists(nullptr), kOk);
}

TEST(GFile, Remove) {
  TempDir dir;
  dir.write("file", byte_pattern(3));
  EXPECT_EQ(GFile::remove(dir.u16("file").c_str()), kOk);
  EXPECT_EQ(GFile::exists(dir.u16("file").c_str()), kFileMissing);
  // Removing is not repeatable: a file that is already gone counts as a failure.
  EXPECT_EQ(GFile::remove(dir.u16("file").c_str()), kRemoveFailed);
}

TEST(GFile, NonAsciiPathsAreUtf8OnDisk) {
  TempDir dir;
  GFile f;
  // The name mixes characters of two and four UTF-8 bytes; the last one is a surrogate pair in
  // UTF-16 and must become one four-byte sequence.
  const std::u16string path = dir.u16() + u"/caf\u00e9-\u0105-\U0001F5FA.bin";
  ASSERT_EQ(f.open(path.c_str(), GFile::kOpenReadWrite), kOk);
  f.close();
  EXPECT_EQ(dir.read("caf\xC3\xA9-\xC4\x85-\xF0\x9F\x97\xBA.bin").size(), 0u);
  EXPECT_EQ(GFile::exists(path.c_str()), kOk);
}
