/*
 * Implements a file kept wholly in one heap buffer, with the state of size, capacity and position
 * shared by the methods. Reads and seeks work inside the written bytes, and write is the one path
 * that enlarges the buffer, through reserve, which also reports the growth to the cache's counter.
 * The position stays at or below the size throughout, and the unsigned subtractions rely on that.
 * If the first allocation failed there is no buffer, and the data operations answer their own
 * error codes. Destruction offers the file to its cache before the bytes are freed.
 */
#include "mapdata/container/GMemQNodeFile.h"

#include <cstring>

#include "common/records/GPackageEntry.h"
#include "common/memory/Mem.h"
#include "mapdata/cache/GDiskCache.h"

namespace zcore {

GMemQNodeFile::GMemQNodeFile(uint32_t id, GDiskCache* cache, bool counted)
    : m_id(id), m_cache(cache), m_counted(counted), m_extension(u".cdt") {
  if (mem_alloc(kInitialCapacity, &m_buffer) == kOk) m_capacity = kInitialCapacity;
  charge(int64_t{kOverheadBytes} + m_capacity);
}

GMemQNodeFile::~GMemQNodeFile() {
  // Must come before mem_free: the cache is handed the whole object, with its buffer still in
  // place.
  if (m_cache) m_cache->store(*this);
  mem_free(&m_buffer);
  charge(-(int64_t{kOverheadBytes} + m_capacity));
}

void GMemQNodeFile::charge(int64_t delta) {
  // A negative delta reaches the counter as its 32-bit two's complement pattern: releasing 16384 +
  // 68 bytes passes 4294950844 for -16452.
  if (m_cache && m_counted) m_cache->memory_counter().add(static_cast<uint32_t>(delta));
}

bool GMemQNodeFile::reserve(uint32_t needed) {
  if (needed <= m_capacity) return true;
  if (mem_realloc(needed, &m_buffer) != kOk) return false;
  // Charges the growth alone, and only after the reallocation succeeded: going from 16384 to 20000
  // adds 3616. The destructor later takes back the full capacity, so the two must change together.
  charge(int64_t{needed} - m_capacity);
  m_capacity = needed;
  return true;
}

Status GMemQNodeFile::open(const char16_t*, uint32_t) { return m_buffer ? kOk : kOpenFailed; }

uint32_t GMemQNodeFile::close() {
  m_open = false;
  return 0;
}

Status GMemQNodeFile::read(void* buffer, uint32_t count, uint32_t* bytes_read) {
  if (bytes_read) *bytes_read = 0;
  if (!m_buffer) return kReadFailed;
  // With size 100 and position 90, a request for 20 copies 10 and answers kEndOfFile.
  const uint32_t n = count < m_size - m_position ? count : m_size - m_position;
  if (n) std::memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  if (bytes_read) *bytes_read = n;
  return n < count ? kEndOfFile : kOk;
}

Status GMemQNodeFile::read(void* buffer, uint32_t count) {
  if (!m_buffer) return kReadFailed;
  uint32_t n = 0;
  // The short count is dropped, so a caller that needs every byte must check the size first.
  read(buffer, count, &n);
  return kOk;
}

Status GMemQNodeFile::read_at(GPackageEntry* entry, uint32_t offset, uint32_t count) {
  if (!m_buffer) return kReadFailed;
  // The bytes come from the file: the entry may only point at bytes it has.
  if (offset > m_size || count > m_size - offset) return kEndOfFile;
  m_position = offset;
  // The pointer holds only while the buffer stays put: a write that grows it may move the bytes.
  entry->data = m_buffer + offset;
  entry->use_count = 0;
  entry->borrowed = 1;
  return kOk;
}

Status GMemQNodeFile::write(const void* buffer, uint32_t count) {
  if (!m_buffer) return kWriteFailed;
  if (count > UINT32_MAX - m_position) return kWriteFailed;
  const uint32_t end = m_position + count;
  if (!reserve(end)) return kOutOfMemory;
  if (count) std::memcpy(m_buffer + m_position, buffer, count);
  m_position = end;
  // Overwriting bytes in the middle keeps the tail, since the size only rises here.
  if (m_position > m_size) m_size = m_position;
  return kOk;
}

Status GMemQNodeFile::seek(uint32_t offset_low, uint32_t offset_high) {
  if (!m_buffer) return kSeekFailed;
  if (offset_high != 0 || offset_low > m_size) {
    m_position = m_size;
    return kSeekFailed;
  }
  m_position = offset_low;
  return kOk;
}

Status GMemQNodeFile::seek_relative(uint32_t offset_low, uint32_t offset_high) {
  if (!m_buffer) return kSeekRelativeFailed;
  // The two halves form one signed 64-bit distance: low 0xFFFFFFF6 with high 0xFFFFFFFF is -10.
  const int64_t delta = static_cast<int64_t>((uint64_t{offset_high} << 32) | offset_low);
  // Both sides are far inside int64_t: a 32-bit position plus any delta of
  // at most 2^63 in magnitude is compared without overflow.
  if (delta < -static_cast<int64_t>(m_position)) return kSeekRelativeFailed;
  if (delta > static_cast<int64_t>(m_size - m_position)) {
    m_position = m_size;
    return kSeekFailed;
  }
  m_position = static_cast<uint32_t>(m_position + delta);
  return kOk;
}

Status GMemQNodeFile::seek_end() {
  if (!m_buffer) return kSeekEndFailed;
  m_position = m_size;
  return kOk;
}

Status GMemQNodeFile::tell(uint32_t* position) {
  if (!m_buffer) {
    *position = 0xFFFFFFFF;
    return kTellFailed;
  }
  *position = m_position;
  return kOk;
}

Status GMemQNodeFile::truncate() {
  if (!m_buffer) return kTruncateFailed;
  // Capacity and memory charge stay as they are, so later writes reuse the room.
  m_size = m_position;
  return kOk;
}

Status GMemQNodeFile::size(uint32_t* size) {
  *size = m_buffer ? m_size : 0;
  return kOk;
}

}  // namespace zcore
