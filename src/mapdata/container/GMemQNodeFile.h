#pragma once
// The growable in-memory file that receives every reply of the map-server
// client. The requester owns it; an open file that has a disk cache writes
// itself into that cache when the last reference goes (a counted file also
// takes part in the cache's byte limit and memory counter).
#include <cstdint>

#include "mapdata/container/GFileRef.h"
#include "common/text/GString.h"

namespace zcore {

class GDiskCache;

class GMemQNodeFile : public GFileRef {
 public:
  // Buffer of a new file, and what the memory counter is charged beside
  // the buffer's capacity.
  static constexpr uint32_t kInitialCapacity = 16384;
  static constexpr uint32_t kOverheadBytes = 68;

  // id: a qnr, or a negative service id (-1 the transfer log, -3 a route
  // reply, -4 the version reply, -6 the header reply, -17 and below the
  // traffic texts) as its 32-bit pattern. cache may be null. An owned,
  // counted file charges its bytes to cache's memory counter.
  GMemQNodeFile(uint32_t id, GDiskCache* cache, bool counted);
  // Stores the file into its cache while it is open, then frees the buffer.
  ~GMemQNodeFile() override;

  // Does nothing: 0.
  Status open(const char16_t* path, uint32_t mode) override;
  // Clears the open flag, so that the file will not be stored; 0.
  uint32_t close() override;
  Status read(void* buffer, uint32_t count, uint32_t* bytes_read) override;
  // Copies min(count, size - position) bytes and advances: 0.
  Status read(void* buffer, uint32_t count) override;
  // Points the entry at bytes [offset, offset + count) of the buffer
  // (borrowed, use count 0); nothing is copied. 0x4000001C when those
  // bytes are not all in the file (the entry is left alone).
  Status read_at(GPackageEntry* entry, uint32_t offset, uint32_t count) override;
  // Grows the buffer to exactly position + count when it is too small
  // (0x40000001, nothing written, when it cannot grow). The position never
  // passes the size, so a write leaves no gap.
  Status write(const void* buffer, uint32_t count) override;
  // Offsets beyond the size put the position at the size: 0x40000018.
  Status seek(uint32_t offset_low, uint32_t offset_high) override;
  // Beyond the size as seek; before the start 0x4000001F, position kept.
  Status seek_relative(uint32_t offset_low, uint32_t offset_high) override;
  Status seek_end() override;
  Status tell(uint32_t* position) override;
  Status truncate() override;
  // The size, 0 without buffer; never fails.
  Status size(uint32_t* size) override;
  bool is_on_disk() const override { return false; }

  uint32_t id() const { return m_id; }
  GDiskCache* cache() const { return m_cache; }
  bool is_open_for_store() const { return m_open; }
  bool is_counted() const { return m_counted; }
  bool has_buffer() const { return m_buffer != nullptr; }
  const uint8_t* data() const { return m_buffer; }
  uint32_t byte_size() const { return m_size; }
  uint32_t capacity() const { return m_capacity; }
  uint32_t position() const { return m_position; }

  // ".cdt" as constructed; other users (bitmap tiles) set their own.
  const GString& extension() const { return m_extension; }
  void set_extension(const GString& extension) { m_extension = extension; }
  // Bytes before this offset are not stored (0 as constructed).
  uint32_t store_offset() const { return m_store_offset; }
  void set_store_offset(uint32_t offset) { m_store_offset = offset; }

  // What the map-server client learnt of the reply beyond success: 0, or
  // 20 when the server answered 404 (the image-tile layers read it).
  uint32_t reply_status() const { return m_reply_status; }
  void set_reply_status(uint32_t status) { m_reply_status = status; }

 private:
  friend class GDiskCache;
  // Adds delta bytes to the owner's memory counter for a counted file.
  void charge(int64_t delta);
  // Capacity of at least needed bytes; false when the heap refuses.
  bool reserve(uint32_t needed);

  uint8_t* m_buffer = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
  uint32_t m_position = 0;
  uint32_t m_id;
  GDiskCache* m_cache;
  bool m_open = true;
  bool m_counted;
  GString m_extension;
  uint32_t m_store_offset = 0;
  uint32_t m_reply_status = 0;
  // The cached records that hold this file, as the trim last counted them.
  uint32_t m_cache_holders = 0;
};

}  // namespace zcore
