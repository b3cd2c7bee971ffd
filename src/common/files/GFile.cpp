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
  do {
    fd = ::open(os_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// The 32-bit form of a platform position; 0xFFFFFFFF stands for failure.
uint32_t low_word(off_t value) { return value < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value); }

off_t join_words(uint32_t low, uint32_t high) {
  return static_cast<off_t>(static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low));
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
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  m_handle = fd;
  m_cache = new (std::nothrow) GFileBlockCache(this);  // none when that fails
  return kOk;
}

uint32_t GFile::close() {
  delete m_cache;
  m_cache = nullptr;
  if (!is_open()) return 0;
  const int result = ::close(m_handle);
  m_handle = -1;
  return result == 0 ? 1 : 0;
}

Status GFile::read(void* buffer, uint32_t count, uint32_t* bytes_read) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_handle, out + done, count - done);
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

Status GFile::read(void* buffer, uint32_t count) {
  if (m_cache) return m_cache->read(buffer, count);
  uint32_t bytes_read = 0;
  return read(buffer, count, &bytes_read);
}

Status GFile::read_at(GPackageEntry* entry, uint32_t offset, uint32_t count) {
  Status s = seek(offset, 0);
  if (s != kOk) return s;
  const size_t bytes = static_cast<size_t>(count) + 4;  // no 32-bit wrap
  if (mem_alloc(bytes, &entry->data) != kOk) return kOutOfMemory;
  std::memset(entry->data + count, 0, 4);
  entry->use_count = 0;
  entry->borrowed = 0;
  return read(entry->data, count);
}

Status GFile::write(const void* buffer, uint32_t count) {
  uint32_t position = 0;
  if (m_cache && tell(&position) == kOk) drop_cached(position, uint64_t{position} + count);
  const auto* in = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(m_handle, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done == 0 ? kWriteFailed : kShortWrite;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done < count ? kShortWrite : kOk;
}

Status GFile::seek(uint32_t offset_low, uint32_t offset_high) {
  const off_t r = lseek(m_handle, join_words(offset_low, offset_high), SEEK_SET);
  return low_word(r) == 0xFFFFFFFFu ? kSeekFailed : kOk;
}

Status GFile::seek_relative(uint32_t offset_low, uint32_t offset_high) {
  const off_t r = lseek(m_handle, join_words(offset_low, offset_high), SEEK_CUR);
  return low_word(r) == 0xFFFFFFFFu ? kSeekRelativeFailed : kOk;
}

Status GFile::seek_end() {
  const off_t r = lseek(m_handle, 0, SEEK_END);
  return low_word(r) == 0xFFFFFFFFu ? kSeekEndFailed : kOk;
}

Status GFile::tell(uint32_t* position) {
  *position = low_word(lseek(m_handle, 0, SEEK_CUR));
  return *position == 0xFFFFFFFFu ? kTellFailed : kOk;
}

Status GFile::truncate() {
  const off_t position = lseek(m_handle, 0, SEEK_CUR);
  if (position < 0) return kTruncateFailed;
  drop_cached(static_cast<uint64_t>(position), UINT64_MAX);
  return ftruncate(m_handle, position) == 0 ? kOk : kTruncateFailed;
}

Status GFile::size(uint32_t* size) {
  struct stat st;
  *size = fstat(m_handle, &st) == 0 ? low_word(st.st_size) : 0xFFFFFFFFu;
  return *size == 0xFFFFFFFFu ? kSizeFailed : kOk;
}

bool GFile::is_remote() const { return false; }

bool GFile::is_on_disk() const { return true; }

Status GFile::read_u32(uint32_t* out) {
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
    const uint8_t zero = 0;
    s = seek(n - 1, 0);
    if (s == kOk) s = write(&zero, 1);
  }
  const Status back = seek(position, 0);
  return s != kOk ? s : back;
}

Status GFile::exists(const char16_t* path) {
  const int fd = open_regular(path, kOpenReadOnly);
  if (fd >= 0) {
    ::close(fd);
    return kOk;
  }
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
