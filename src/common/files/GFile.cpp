/*
 * Wraps a file descriptor with its own 64-bit position and an optional block cache. Transfers name
 * their offset explicitly through pread and pwrite, so the descriptor's own offset plays no part
 * and seeking merely changes m_position. Plain reads go through the cache when there is one, while
 * writes and truncation first drop the cached range they are about to change. Fixed-width integers
 * are stored low byte first.
 */
#include "common/files/GFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "common/files/GFileBlockCache.h"
#include "common/records/GPackageEntry.h"
#include "common/memory/Mem.h"
#include "common/files/OsPath.h"

namespace zcore {
namespace {

// Opens a regular file (directories are refused); -1 with errno on failure.
int open_regular(const char16_t* path, uint32_t mode) {
  std::string os_path;
  if (!to_os_path(path, os_path)) {
    errno = EINVAL;
    return -1;
  }
  const int flags = (mode & GFile::kOpenReadOnly) ? O_RDONLY : (O_RDWR | O_CREAT);
  int fd;
  // A signal can interrupt the call before the file is opened, so it is repeated.
  do {
    fd = ::open(os_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    // Set after the close, which could itself change errno; exists() reads it.
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// Widens before shifting, and the sign comes from the high word: low 0xFFFFFFF0 with high
// 0xFFFFFFFF is -16, so a relative seek from 100 lands on 84.
int64_t join_words(uint32_t low, uint32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

}  // namespace

GFile::~GFile() { close(); }

Status GFile::open(const char16_t* path, uint32_t mode) {
  if (is_open()) close();
  const int fd = open_regular(path, mode);
  if (fd < 0) return kOpenFailed;
  if ((mode & kOpenTruncate) && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return kOpenFailed;
  }
  // Advice against read-ahead only; its result does not matter.
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  m_handle = fd;
  m_position = 0;
  m_cache = new (std::nothrow) GFileBlockCache(this);  // none when that fails
  return kOk;
}

// Answers 1 when the descriptor closed without error, and 0 on failure or when nothing was open,
// unlike the Status methods.
uint32_t GFile::close() {
  delete m_cache;
  m_cache = nullptr;
  if (!is_open()) return 0;
  const int result = ::close(m_handle);
  m_handle = -1;
  m_position = 0;
  return result == 0 ? 1 : 0;
}

Status GFile::read_direct(uint64_t offset, void* buffer, uint32_t count, uint32_t* bytes_read) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    // Offsets beyond the signed 64-bit range cannot be given to pread and count as the end of the
    // file.
    if (offset + done > static_cast<uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(m_handle, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      *bytes_read = done;
      return kReadFailed;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  *bytes_read = done;
  return done < count ? kEndOfFile : kOk;
}

Status GFile::read(void* buffer, uint32_t count, uint32_t* bytes_read) {
  const Status s = read_direct(m_position, buffer, count, bytes_read);
  // Advances by what arrived, also after a short or failed read, since read_direct sets the count
  // on every path.
  m_position += *bytes_read;
  return s;
}

Status GFile::read(void* buffer, uint32_t count) {
  if (m_cache) return m_cache->read(buffer, count);
  uint32_t bytes_read = 0;
  return read(buffer, count, &bytes_read);
}

Status GFile::read_at(GPackageEntry* entry, uint32_t offset, uint32_t count) {
  Status s = seek(offset, 0);
  if (s != kOk) return s;
  // With count 0xFFFFFFFF a 32-bit sum would wrap to 3. The four extra bytes are zeroed behind the
  // data. If the read fails, the buffer stays in the entry.
  const size_t bytes = static_cast<size_t>(count) + 4;  // no 32-bit wrap
  if (mem_alloc(bytes, &entry->data) != kOk) return kOutOfMemory;
  std::memset(entry->data + count, 0, 4);
  entry->use_count = 0;
  entry->borrowed = 0;
  return read(entry->data, count);
}

Status GFile::write(const void* buffer, uint32_t count) {
  if (!is_open()) return kWriteFailed;
  // Must precede the loop, which moves m_position and so would shift the range.
  if (m_cache) drop_cached(m_position, m_position + count);
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(m_handle, in + done, count - done, static_cast<off_t>(m_position));
    if (n < 0 && errno == EINTR) continue;
    // An error after some bytes went out is a short write, and m_position stands behind those
    // bytes.
    if (n < 0) return done == 0 ? kWriteFailed : kShortWrite;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
    m_position += static_cast<uint64_t>(n);
  }
  return done < count ? kShortWrite : kOk;
}

// Seeks keep the platform's rules: no position before the start, any
// position after the end; a closed file fails.
Status GFile::seek(uint32_t offset_low, uint32_t offset_high) {
  const int64_t target = join_words(offset_low, offset_high);
  if (!is_open() || target < 0) return kSeekFailed;
  m_position = static_cast<uint64_t>(target);
  return kOk;
}

Status GFile::seek_relative(uint32_t offset_low, uint32_t offset_high) {
  const int64_t delta = join_words(offset_low, offset_high);
  const int64_t current = static_cast<int64_t>(m_position);
  // The upper limit is tested by subtraction, because current + delta could overflow.
  if (!is_open() || (delta < 0 && current + delta < 0) || (delta > 0 && current > INT64_MAX - delta))
    return kSeekRelativeFailed;
  m_position = static_cast<uint64_t>(current + delta);
  return kOk;
}

Status GFile::seek_end() {
  struct stat st;
  if (!is_open() || fstat(m_handle, &st) != 0) return kSeekEndFailed;
  m_position = static_cast<uint64_t>(st.st_size);
  return kOk;
}

Status GFile::tell(uint32_t* position) {
  // A position of 0xFFFFFFFF (low word) reads as a failure, as it did
  // through the platform call.
  *position = is_open() ? static_cast<uint32_t>(m_position) : 0xFFFFFFFFu;
  return *position == 0xFFFFFFFFu ? kTellFailed : kOk;
}

Status GFile::truncate() {
  if (!is_open()) return kTruncateFailed;
  drop_cached(m_position, UINT64_MAX);
  return ftruncate(m_handle, static_cast<off_t>(m_position)) == 0 ? kOk : kTruncateFailed;
}

Status GFile::size(uint32_t* size) {
  struct stat st;
  *size = fstat(m_handle, &st) == 0 ? static_cast<uint32_t>(st.st_size) : 0xFFFFFFFFu;
  return *size == 0xFFFFFFFFu ? kSizeFailed : kOk;
}

bool GFile::is_remote() const { return false; }

bool GFile::is_on_disk() const { return true; }

Status GFile::read_u32(uint32_t* out) {
  // Zeroed, so bytes the read does not fill count as 0. Bytes 78 56 34 12 give 0x12345678.
  uint8_t b[4] = {};
  const Status s = read(b, 4);
  *out = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return s;
}

Status GFile::read_u24(uint32_t* out) {
  uint8_t b[3] = {};
  const Status s = read(b, 3);
  *out = b[0] + b[1] * 256u + b[2] * 65536u;
  return s;
}

// Writes the low count bytes, at most four: 0x1234 with count 2 goes out as 34 12.
Status GFile::write_le(uint32_t value, uint32_t count) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  return write(b, count < 4 ? count : 4);
}

Status GFile::set_size(uint32_t n) {
  uint32_t position = 0;
  uint32_t current = 0;
  Status s = tell(&position);
  if (s == kOk) s = size(&current);
  if (s != kOk || current == n) return s;
  if (n < current) {
    s = seek(n, 0);
    if (s == kOk) s = truncate();
  } else {
    // Writing one zero at n - 1 makes the size n: from 10 to 100 bytes, it goes to offset 99 and
    // the gap reads as zeros. n exceeds current here, so n - 1 cannot wrap.
    const uint8_t zero = 0;
    s = seek(n - 1, 0);
    if (s == kOk) s = write(&zero, 1);
  }
  // Goes back even after a failure, but the earlier error is the one answered. After shrinking,
  // the position may lie past the new end.
  const Status back = seek(position, 0);
  return s != kOk ? s : back;
}

Status GFile::exists(const char16_t* path) {
  const int fd = open_regular(path, kOpenReadOnly);
  if (fd >= 0) {
    ::close(fd);
    return kOk;
  }
  // Only ENOENT means missing; a directory or a file without access permission counts as existing.
  return errno == ENOENT ? kFileMissing : kOk;
}

Status GFile::remove(const char16_t* path) {
  std::string os_path;
  if (!to_os_path(path, os_path) || unlink(os_path.c_str()) != 0) return kRemoveFailed;
  return kOk;
}

void GFile::drop_cached(uint64_t start, uint64_t end) {
  if (m_cache) m_cache->drop_changed(start, end);
}

}  // namespace zcore
