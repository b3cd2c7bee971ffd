#pragma once
// The disk cache of downloaded map data: one tile file per node under a
// cache root, in 16 x 16 folders named by the node id's two lowest
// hexadecimal digits; a byte limit kept by deleting one top-level folder's
// files at a time, round robin; the two-generation cache of node records
// read from tiles or datasets, trimmed by the memory counter; the
// download states of nodes and the tile files whose opening failed.
//
// Used on the host's thread under the manager's lookup mutex; only the
// memory counter is changed from HTTP workers too (atomically).
#include <cstdint>

#include "common/text/GString.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "mapdata/store/GMemoryCounter.h"
#include "mapdata/container/GQNodeRecordReader.h"
#include "mapdata/cache/QblockEntry.h"

namespace zcore {

class GDiskQNodeFile;
class GMemQNodeFile;
class GOpenFileTable;
class GQNodeRecord;

class GDiskCache : public GTileFileSource {
 public:
  static constexpr uint64_t kDefaultLimit = 0x20000000;  // 512 MiB
  static constexpr uint32_t kRecordBuckets = 256;
  static constexpr uint32_t kStateBuckets = 1024;
  static constexpr uint32_t kFailedOpenBuckets = 256;
  // Trimming starts at this many bytes, at most once per interval, and
  // stops below the low mark.
  static constexpr uint32_t kTrimHighMark = 2097153;
  static constexpr uint32_t kTrimLowMark = 1835008;
  static constexpr uint64_t kTrimIntervalMs = 501;
  // More open tile files than this first detach disk files from records.
  static constexpr uint32_t kMaxOpenFiles = 512;
  // Source of records of the online source (disk cache and map server).
  static constexpr uint32_t kOnlineSource = 65535;

  GDiskCache();
  ~GDiskCache() override;  // close()
  GDiskCache(const GDiskCache&) = delete;
  GDiskCache& operator=(const GDiskCache&) = delete;

  // Creates the four tables and sets the root ("./diskcache" when null or
  // empty) and the byte limit (512 MiB when 0); eviction starts at bucket
  // 0. open_files is the manager's table of open tile files (kept, not
  // owned; null: tile files cannot be opened). Memory counter and disk
  // total are kept.
  void init(const char16_t* root, uint64_t limit, GOpenFileTable* open_files);
  // Deletes the four tables (and the records in them); the memory counter
  // becomes 0.
  void close();

  // Creates the root and each of root/d1 and root/d1/d2 (d1, d2 = 0 to 9,
  // a to f); existing folders are fine. 0, or 1 when one could not be made.
  uint32_t create_directories() const;

  // The file of a node (or service) id: for a counted file
  // root/hex(id & 15)/hex((id >> 4) & 15)/<id in hex><extension>, for an
  // uncounted one root/<id in hex><extension>; lower-case hexadecimal.
  GString make_tile_path(uint32_t id, const char16_t* extension, bool counted = true) const;

  // Record cache. find_record looks in the newer generation first and moves
  // a hit of the older one into the newer one; null when absent.
  GQNodeRecord* find_record(uint32_t qnr, uint32_t source);
  // Inserts into the newer generation, which then owns the record;
  // 0x40000001 when out of memory (the record stays the caller's).
  Status add_record(uint32_t qnr, uint32_t source, GQNodeRecord* record);
  uint32_t record_count() const;
  // Where a record is, without moving it: 0 absent, 1 older, 2 newer.
  uint32_t generation_of(uint32_t qnr, uint32_t source) const;

  // Download states, keyed (id, kind); find_state is null when absent or
  // when the table is missing.
  QblockEntry* find_state(uint32_t id, uint32_t kind) const;
  // Adds (id, kind), kind 0 unless told (bitmap tiles are kind 1);
  // 0x40000001 when out of memory.
  Status add_state(uint32_t id, Status status, uint32_t bytes, uint32_t kind = QblockEntry::kNodeFile);
  void remove_state(uint32_t id, uint32_t kind);

  // Tile files whose opening failed: not tried again until a store of the
  // same id succeeds.
  QblockEntry* find_failed_open(uint32_t id) const;

  // The open tile file of a node: a new reference for the caller, or null
  // (present tells which). Null for a file that failed to open before, one
  // that cannot be opened now (remembered as failed) and an empty one.
  GDiskQNodeFile* open_tile_file(uint32_t id, bool* present);
  // open_tile_file for records whose file was detached.
  GFileRef* reopen_tile_file(uint32_t id) override;
  // The record at offset 0 of a node's tile file: 0x48000002 when there is
  // no tile file; a read error is the answer.
  Status read_tile_record(uint32_t id, GQNodeRecord** record);

  // Frees records while the memory counter is high (see kTrim...).
  void trim();
  // Deletes the tile files of the next top-level bucket whose download is
  // not pending and that are not open; the bucket advances 0 .. f, 0.
  void evict();
  // The bytes of every file in the 16 x 16 cache folders, counted again
  // from the disk (when "config.cfg" gave no believable total).
  uint64_t scan_disk_total() const;
  // Detaches disk files from cached records until an open file closes.
  void release_idle_files();

  // Writes a memory file into the cache; called by its destructor. A
  // counted file then ends its download state, and when the disk total
  // differs from the process-wide cache total, that takes the new value
  // and "config.cfg" is saved.
  void store(GMemQNodeFile& file);

  // Bytes held in memory by node records, their package entries, loaded
  // package bodies and counted memory files.
  GMemoryCounter& memory_counter() { return m_memory; }
  uint32_t memory_bytes() const { return m_memory.bytes(); }

  const GString& root() const { return m_root; }
  uint64_t disk_total() const { return m_disk_total; }
  void set_disk_total(uint64_t total) { m_disk_total = total; }
  uint64_t limit() const { return m_limit; }
  uint32_t eviction_bucket() const { return m_bucket; }
  uint64_t last_trim_ticks() const { return m_last_trim; }
  GOpenFileTable* open_files() const { return m_open_files; }

 private:
  // Moves entries of the older generation that are still needed into the
  // newer one and deletes the others until the counter is low again.
  void trim_older_generation();
  // Deletes the four tables, the records first.
  void delete_tables();
  // Detaches the disk files of one generation's records; stops at the
  // first file that closes when stop_at_first. Whether a file closed.
  bool release_files_of(SimpleHashTable& generation, bool stop_at_first);
  void forget_failed_open(uint32_t id);
  // Deletes the tile files of one second-level folder.
  void evict_folder(const GString& folder);
  // Writes bytes to the path, replacing the file; the disk total follows.
  Status write_tile(const GString& path, const uint8_t* bytes, uint32_t count);
  void subtract_disk_bytes(uint64_t bytes);

  SimpleHashTable* m_older = nullptr;
  SimpleHashTable* m_newer = nullptr;
  SimpleHashTable* m_states = nullptr;
  SimpleHashTable* m_failed_opens = nullptr;
  GMemoryCounter m_memory;
  GString m_root;
  uint64_t m_disk_total = 0;
  uint64_t m_limit = kDefaultLimit;
  uint32_t m_bucket = 0;
  uint64_t m_last_trim = 0;
  GOpenFileTable* m_open_files = nullptr;
};

}  // namespace zcore
