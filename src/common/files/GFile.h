#pragma once
// The engine's file: a POSIX file with a per-file block cache for the many
// small scattered reads of map-data containers. The node files of the
// map-data store derive from it and implement the same virtual operations
// in the same order. Offsets and sizes are 32-bit; seeks take a 64-bit
// offset as two 32-bit words. The file keeps its own position and reads
// and writes at it (pread, pwrite), so a seek or tell costs no system call.
// Not synchronised: one thread at a time.
#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

class GFileBlockCache;
struct GPackageEntry;

class GFile {
 public:
  // open modes
  enum : uint32_t {
    kOpenReadWrite = 0,  // read and write; the file is created when missing
    kOpenReadOnly = 1,   // read only; the file must exist
    kOpenTruncate = 2,   // empty the file after opening
  };

  GFile() = default;
  GFile(const GFile&) = delete;
  GFile& operator=(const GFile&) = delete;

  // Virtual operations, in this order in every file class.
  virtual ~GFile();  // closes the file
  // Opens a path ('/' or '\\' separated); 0x40000024 when it cannot be
  // opened (or emptied with kOpenTruncate), leaving the object closed.
  // Opening an open file closes it first.
  virtual Status open(const char16_t* path, uint32_t mode);
  // 1 when an open file was closed, 0 otherwise.
  virtual uint32_t close();
  // Reads directly from the file: 0x4000001B when reading fails,
  // 0x4000001C when fewer than count bytes were read.
  virtual Status read(void* buffer, uint32_t count, uint32_t* bytes_read);
  // Reads count bytes, through the block cache when there is one.
  virtual Status read(void* buffer, uint32_t count);
  // Seeks to offset and reads count bytes into a new mem_alloc block of
  // count + 4 bytes (its last four bytes zero, for the bit reader) held by
  // entry's data (kept there also when the read fails; the caller frees
  // it); clears the entry's use count and borrowed flag.
  virtual Status read_at(GPackageEntry* entry, uint32_t offset, uint32_t count);
  // 0x40000019 when writing fails, 0x4000001A when fewer bytes were written.
  virtual Status write(const void* buffer, uint32_t count);
  virtual Status seek(uint32_t offset_low, uint32_t offset_high);           // 0x40000018
  virtual Status seek_relative(uint32_t offset_low, uint32_t offset_high);  // 0x4000001F
  virtual Status seek_end();                                                // 0x4000001E
  // The position; 0x40000016 on failure (position then 0xFFFFFFFF).
  virtual Status tell(uint32_t* position);
  // Ends the file at the position; 0x40000015 on failure.
  virtual Status truncate();
  // The file size; 0x40000017 on failure (size then 0xFFFFFFFF).
  virtual Status size(uint32_t* size);
  // False in every file class: no file reads from a remote source.
  virtual bool is_remote() const;
  // True for files on disk; the node store keeps memory files alive.
  virtual bool is_on_disk() const;

  bool is_open() const { return m_handle >= 0; }
  GFileBlockCache* block_cache() const { return m_cache; }

  // The position kept by the file, and direct reads at an offset that
  // leave it alone (the block cache reads through these): results as the
  // reading slot's.
  uint64_t position() const { return m_position; }
  void set_position(uint64_t position) { m_position = position; }
  Status read_direct(uint64_t offset, void* buffer, uint32_t count, uint32_t* bytes_read);

  // Little-endian helpers over the virtual operations.
  Status read_u32(uint32_t* out);
  Status read_u24(uint32_t* out);
  Status write_le(uint32_t value, uint32_t count);  // the count (1 to 4) lowest bytes
  // Grows (with zero bytes) or shrinks the file to n bytes; the position
  // is kept. The first failing step's status is the result.
  Status set_size(uint32_t n);

  // 0x40000025 when the path does not exist; 0 otherwise, also for other
  // failures to open it.
  static Status exists(const char16_t* path);
  // Deletes the file; 0x40000020 on failure.
  static Status remove(const char16_t* path);

 private:
  // Drops cached blocks that a change of bytes [start, end) makes stale.
  void drop_cached(uint64_t start, uint64_t end);

  int m_handle = -1;
  uint64_t m_position = 0;
  GFileBlockCache* m_cache = nullptr;
};

}  // namespace zcore
