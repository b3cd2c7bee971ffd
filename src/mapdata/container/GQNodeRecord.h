#pragma once
// One quad-tree node (QNode) as read from a container or tile file: its
// child offsets, its package mask and one entry per present package.
// Package bodies are loaded on demand (GQNodeRecordReader::load_package).
//
// A record charges its own size and its entry array to a memory counter
// when it is read, and each loaded body as it is loaded; deleting it frees
// the bodies it owns and takes everything off the counter again. A record
// read from a shared node file (file id not 0) holds one reference of it.
#include <cstddef>
#include <cstdint>
#include <new>

#include "common/records/GPackageEntry.h"
#include "common/core/Status.h"

namespace zcore {

class GFile;
class GFileRef;
class GMemoryCounter;

class GQNodeRecord {
 public:
  static constexpr uint32_t kPackageLimit = 120;
  // The child offset of an absent child in a tile-file record.
  static constexpr uint32_t kAbsentChild = 0xFFFFFFFFu;

  // Records come from the heap helpers, so allocation failures can be
  // injected; `new (std::nothrow) GQNodeRecord(...)` answers null then.
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, const std::nothrow_t&) noexcept;

  GQNodeRecord(GFile* file, uint32_t file_id, GMemoryCounter* counter);
  ~GQNodeRecord();
  GQNodeRecord(const GQNodeRecord&) = delete;
  GQNodeRecord& operator=(const GQNodeRecord&) = delete;

  // The file the record was read from; null while detached.
  GFile* file() const { return m_file; }
  // 0 for a dataset, the node's qnr for a tile file.
  uint32_t file_id() const { return m_file_id; }
  bool is_detached() const { return m_file == nullptr; }
  // Hands the record's reference of its shared file to the caller and
  // leaves the record detached (it keeps its id). Null for a dataset record
  // or one already detached.
  GFileRef* detach_file();
  // Gives a detached record a file again, taking over one reference.
  void attach_file(GFileRef* file);

  // Child index = (row & 1) x 2 + (column & 1). An absent child reads 0 in
  // a dataset record and kAbsentChild in a tile-file record.
  uint32_t child_offset(uint32_t index) const { return index < 4 ? m_children[index] : 0; }

  // The package mask (bits 120 to 127 are never set).
  const uint32_t* package_mask() const { return m_mask; }
  bool has_package(uint32_t id) const { return id < kPackageLimit && (m_mask[id >> 5] >> (id & 31) & 1); }
  // Mask bits set below id: the entry index of a present package.
  uint32_t package_index(uint32_t id) const;
  // False when the record's mask word flags were 0 (no package array).
  bool has_package_array() const { return m_has_package_array; }
  uint32_t package_count() const { return m_entry_count; }
  GPackageEntry* entries() { return m_entries; }
  const GPackageEntry* entries() const { return m_entries; }
  // The entry of a present package, or null.
  GPackageEntry* find_entry(uint32_t id);

  // File offset of the first body and the summed body size.
  uint32_t first_body_offset() const { return m_first_body; }
  uint32_t body_size() const { return m_body_size; }

  // Bodies read in place from a memory file's buffer of `size` bytes that
  // starts at file offset 0: loading points entries into it (borrowed).
  void set_memory_bodies(const uint8_t* base, uint32_t size);
  const uint8_t* memory_base() const { return m_memory_base; }
  uint32_t memory_size() const { return m_memory_size; }

  // Bytes charged for the record and its entry array.
  uint32_t account_bytes() const { return m_account_bytes; }
  GMemoryCounter* counter() const { return m_counter; }

  // True when any loaded body has a holder (use count above 0).
  bool has_package_in_use() const;
  // Frees the loaded bodies that nobody holds (owned bytes off the counter).
  void free_unused_packages();

 private:
  friend class GQNodeRecordReader;

  void release_body(GPackageEntry& entry);

  GFile* m_file;
  GFileRef* m_shared = nullptr;  // m_file's reference when it is a shared node file
  uint32_t m_file_id;
  uint32_t m_children[4] = {};
  uint32_t m_mask[4] = {};
  GPackageEntry* m_entries = nullptr;
  uint32_t m_entry_count = 0;
  bool m_has_package_array = false;
  uint32_t m_account_bytes = 0;
  uint32_t m_first_body = 0;
  uint32_t m_body_size = 0;
  const uint8_t* m_memory_base = nullptr;
  uint32_t m_memory_size = 0;
  GMemoryCounter* m_counter;
};

}  // namespace zcore
