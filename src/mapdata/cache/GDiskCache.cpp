/*
 * Caches node records in two generations of hash tables, backed by tile files in a two-level tree
 * of folders named by digits of the id. A lookup moves a record from the older to the newer table;
 * trimming frees from the older one, which the newer replaces once it is empty. Deleting the last
 * record on a memory file may write that file out through store, which keeps the byte total and
 * evicts files at the limit. Download states and failed opens have their own tables, which must
 * outlive the records. Nothing can be cached before init.
 */
#include "mapdata/cache/GDiskCache.h"

#include <new>

#include "common/time/Clock.h"
#include "common/files/GDir.h"
#include "common/files/GFile.h"
#include "common/files/Path.h"
#include "mapdata/cache/ConfigFile.h"
#include "mapdata/cache/DataItem.h"
#include "mapdata/store/EntryUnlink.h"
#include "mapdata/cache/GDiskQNodeFile.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/cache/GOpenFileTable.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/container/GQNodeRecordReader.h"

namespace zcore {
namespace {

constexpr char16_t kHexDigits[] = u"0123456789abcdef";

// Lower-case hexadecimal of a 32-bit value, as "%lx" prints it.
void append_hex(GString& out, uint32_t value) {
  // Eight digits are enough for 32 bits. They come out lowest first and are appended in reverse:
  // 0x2a yields a, then 2, and the text 2a. Zero still yields one digit.
  char16_t text[9];
  int n = 0;
  do {
    text[n++] = kHexDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (n > 0) out.append(text[--n]);
}

void append_separator(GString& path) {
  const uint32_t n = path.length();
  // An empty path stays empty, so that a relative name does not turn into one at the file system's
  // root.
  if (n == 0) return;
  const char16_t last = path.c_str()[n - 1];
  if (last != u'/' && last != u'\\') path.append(u'/');
}

GString sub_folder(const GString& root, uint32_t d1) {
  GString path = root;
  append_separator(path);
  path.append(kHexDigits[d1 & 15]);
  return path;
}

GString sub_folder(const GString& root, uint32_t d1, uint32_t d2) {
  GString path = sub_folder(root, d1);
  path.append(u'/');
  path.append(kHexDigits[d2 & 15]);
  return path;
}

// The id in a tile file's name: the hexadecimal digits after the last '/'
// or '\\', up to the first '.' (at most 31 characters); parsing stops at
// the first character that is not a hexadecimal digit.
uint32_t id_from_path(const GString& path) {
  const char16_t* text = path.c_str();
  const char16_t* name = text;
  for (const char16_t* p = text; *p; ++p)
    if (*p == u'/' || *p == u'\\') name = p + 1;
  // A name that does not start with a hexadecimal digit gives 0; past eight digits the earliest
  // ones shift out.
  uint32_t id = 0;
  for (int i = 0; i < 31 && name[i] && name[i] != u'.'; ++i) {
    const char16_t c = name[i];
    uint32_t digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    id = id << 4 | digit;
  }
  return id;
}

// Whether a file's name is that of the node file of id (<hex id>.cdt).
bool is_node_file_name(const GString& path, uint32_t id) {
  GString name;
  append_hex(name, id);
  name.append(u".cdt");
  const uint32_t n = path.length(), k = name.length();
  if (n < k) return false;
  const char16_t* tail = path.c_str() + (n - k);
  // The whole name has to match, not just its end: for id 0x2a, 2a.cdt passes and 12a.cdt does
  // not.
  if (n > k && tail[-1] != u'/' && tail[-1] != u'\\') return false;
  return name.equals(tail);
}

bool is_node_extension(const GString& extension) { return extension.equals(u".cdt"); }

// Records and states are keyed by qnr: mixed keys spread neighbouring nodes
// over the buckets.
SimpleHashTable* new_table(uint32_t buckets) {
  return new (std::nothrow) SimpleHashTable(buckets, SimpleHashTable::Buckets::kMixed);
}

void delete_table(SimpleHashTable*& table) {
  delete table;
  table = nullptr;
}

DataItem* item_of(SimpleHashTable::Entry* e) { return static_cast<DataItem*>(e); }

// The memory file a record reads from, null for any other file.
GMemQNodeFile* memory_file_of(const GQNodeRecord* record) {
  GFile* file = record->file();
  return file && !file->is_on_disk() ? dynamic_cast<GMemQNodeFile*>(file) : nullptr;
}

}  // namespace

// Freeing the record may store the memory file it read from, so entries have to be deleted while
// the cache can still take a store call.
DataItem::~DataItem() { delete record; }

GDiskCache::GDiskCache() : m_root(u"./diskcache") {}

GDiskCache::~GDiskCache() { close(); }

void GDiskCache::init(const char16_t* root, uint64_t limit, GOpenFileTable* open_files) {
  // Runs before the root and limit change, so that memory files stored by these deletions still go
  // by the old settings.
  delete_tables();
  m_older = new_table(kRecordBuckets);
  m_newer = new_table(kRecordBuckets);
  m_states = new_table(kStateBuckets);
  m_failed_opens = new_table(kFailedOpenBuckets);
  // A null or empty root and a zero limit select the defaults.
  m_root = root && root[0] ? GString(root) : GString(u"./diskcache");
  m_limit = limit ? limit : kDefaultLimit;
  m_bucket = 0;
  m_open_files = open_files;
}

void GDiskCache::close() {
  delete_tables();
  m_memory.reset();
}

void GDiskCache::delete_tables() {
  // Deleting records may store memory files, which still use the download
  // states and the failed opens: those go last.
  SimpleHashTable* older = m_older;
  SimpleHashTable* newer = m_newer;
  // The members are cleared before the deletes, so that a call back into the cache meanwhile finds
  // no record tables instead of half-destroyed ones.
  m_older = m_newer = nullptr;
  delete older;
  delete newer;
  delete_table(m_states);
  delete_table(m_failed_opens);
}

uint32_t GDiskCache::create_directories() const {
  // Parents come before their children, 1 + 16 + 256 = 273 folders in all. One failure does not
  // stop the rest, but it makes the answer 1.
  uint32_t failed = make_directory(m_root.c_str());
  for (uint32_t d1 = 0; d1 < 16; ++d1) {
    failed |= make_directory(sub_folder(m_root, d1).c_str());
    for (uint32_t d2 = 0; d2 < 16; ++d2) failed |= make_directory(sub_folder(m_root, d1, d2).c_str());
  }
  return failed ? 1 : 0;
}

GString GDiskCache::make_tile_path(uint32_t id, const char16_t* extension, bool counted) const {
  // Counted files go into folders named by the two lowest digits, lowest first: id 0x1f2a becomes
  // a/2/1f2a.cdt under the root. Other files sit in the root itself, where neither eviction nor
  // the disk scan looks.
  GString path = counted ? sub_folder(m_root, id & 15, (id >> 4) & 15) : m_root;
  append_separator(path);
  append_hex(path, id);
  path.append(extension);
  return path;
}

// --- record cache

GQNodeRecord* GDiskCache::find_record(uint32_t qnr, uint32_t source) {
  if (!m_newer) return nullptr;
  if (SimpleHashTable::Entry* e = m_newer->find({qnr, source})) return item_of(e)->record;
  if (!m_older) return nullptr;
  // A hit here moves the entry to the newer generation, which keeps records in use out of reach of
  // trimming.
  SimpleHashTable::Entry* e = m_older->remove({qnr, source});
  if (!e) return nullptr;
  m_newer->insert(e);
  return item_of(e)->record;
}

// With kOk the cache owns the record; with kOutOfMemory it was not taken and stays the caller's.
Status GDiskCache::add_record(uint32_t qnr, uint32_t source, GQNodeRecord* record) {
  if (!m_newer) return kOutOfMemory;
  DataItem* item = new (std::nothrow) DataItem(qnr, source, record);
  if (!item) return kOutOfMemory;
  m_newer->insert(item);
  return kOk;
}

uint32_t GDiskCache::record_count() const {
  return (m_older ? m_older->size() : 0) + (m_newer ? m_newer->size() : 0);
}

// Unlike find_record this moves nothing, so asking does not make a record count as recently used.
uint32_t GDiskCache::generation_of(uint32_t qnr, uint32_t source) const {
  if (m_newer && m_newer->find({qnr, source})) return 2;
  if (m_older && m_older->find({qnr, source})) return 1;
  return 0;
}

// --- download states and failed opens

QblockEntry* GDiskCache::find_state(uint32_t id, uint32_t kind) const {
  // The kind is half of the key, so a node file and another file with the same id have separate
  // states.
  return m_states ? static_cast<QblockEntry*>(m_states->find({id, kind})) : nullptr;
}

Status GDiskCache::add_state(uint32_t id, Status status, uint32_t bytes, uint32_t kind) {
  if (!m_states) return kOutOfMemory;
  QblockEntry* entry = new (std::nothrow) QblockEntry(id, kind, status, bytes);
  if (!entry) return kOutOfMemory;
  m_states->insert(entry);
  return kOk;
}

void GDiskCache::remove_state(uint32_t id, uint32_t kind) {
  // An unknown key gives null, and deleting null does nothing.
  if (m_states) delete m_states->remove({id, kind});
}

QblockEntry* GDiskCache::find_failed_open(uint32_t id) const {
  return m_failed_opens ? static_cast<QblockEntry*>(m_failed_opens->find({id, 0})) : nullptr;
}

void GDiskCache::forget_failed_open(uint32_t id) {
  if (m_failed_opens) delete m_failed_opens->remove({id, 0});
}

// --- tile files

GDiskQNodeFile* GDiskCache::open_tile_file(uint32_t id, bool* present) {
  *present = false;
  // A non-null answer carries a reference that the caller must drop, and present is true exactly
  // then.
  if (!m_open_files) return nullptr;
  if (GDiskQNodeFile* open = m_open_files->find(id)) {
    open->add_reference();
    *present = true;
    return open;
  }
  if (find_failed_open(id)) return nullptr;
  // At the limit, cached records let go of files first; the open goes ahead even when none of them
  // could be closed.
  if (m_open_files->count() >= kMaxOpenFiles) release_idle_files();

  GDiskQNodeFile* file = new (std::nothrow) GDiskQNodeFile(id, m_open_files);
  if (!file) return nullptr;
  // Taken before the open, so that each failure below gives the file up in the same way, by
  // dropping this reference.
  file->add_reference();
  const Status s = file->open(make_tile_path(id, u".cdt").c_str(), GFile::kOpenReadOnly);
  if (s != kOk) {
    // Not tried again until a store of this id succeeds.
    if (m_failed_opens) {
      if (QblockEntry* failed = new (std::nothrow) QblockEntry(id, QblockEntry::kNodeFile, s, 0))
        m_failed_opens->insert(failed);
    }
    file->remove_reference();
    return nullptr;
  }
  uint32_t bytes = 0;
  // No failed open is noted for an empty file, so a later call looks at it again.
  if (file->size(&bytes) != kOk || bytes == 0) {
    file->remove_reference();  // an empty tile file counts as missing
    return nullptr;
  }
  *present = true;
  return file;
}

GFileRef* GDiskCache::reopen_tile_file(uint32_t id) {
  bool present = false;
  // The reference passes on to the caller; a null answer already says what the flag would.
  return open_tile_file(id, &present);
}

Status GDiskCache::read_tile_record(uint32_t id, GQNodeRecord** record) {
  *record = nullptr;
  bool present = false;
  GDiskQNodeFile* file = open_tile_file(id, &present);
  // A missing file, an empty one and one whose open failed earlier all give this answer; trouble
  // inside the file comes back as the reader's own status.
  if (!file) return kNotYetAvailable;
  const Status s = GQNodeRecordReader::read_record(m_memory, file, 0, id, record);
  // The record holds its own reference; a failed read leaves none.
  file->remove_reference();
  return s;
}

// --- storing memory files

void GDiskCache::store(GMemQNodeFile& file) {
  const bool counted = file.m_counted;
  // Each evict call works through one top folder, and two are tried before the file is given up.
  // Clearing m_open skips the write, while the bookkeeping below still runs.
  if (counted && m_disk_total + file.m_size >= m_limit) {
    evict();
    evict();
    if (m_disk_total + file.m_size >= m_limit) file.m_open = false;
  }
  if (file.m_open && file.m_buffer) {
    // Bytes before the store offset are left out. The clamp turns an offset past the end into a
    // write of zero bytes, where the subtraction would otherwise wrap.
    const uint32_t start = file.m_store_offset < file.m_size ? file.m_store_offset : file.m_size;
    const GString path = make_tile_path(file.m_id, file.m_extension.c_str(), counted);
    if (write_tile(path, file.m_buffer + start, file.m_size - start) == kOk) forget_failed_open(file.m_id);
  }
  if (!counted) return;
  // The state goes even when nothing was written: as long as a node file's state exists,
  // evict_folder takes the download for pending and keeps the file.
  remove_state(file.m_id, is_node_extension(file.m_extension) ? QblockEntry::kNodeFile : QblockEntry::kOtherFile);
  // Also catches bytes that eviction freed above, and saves the config file only when the total
  // has moved.
  if (m_disk_total != process_cache_total()) {
    set_process_cache_total(m_disk_total);
    save_config_file(m_root);
  }
}

Status GDiskCache::write_tile(const GString& path, const uint8_t* bytes, uint32_t count) {
  GFile out;
  // Truncated only further down, so that the old size can still be read.
  Status s = out.open(path.c_str(), GFile::kOpenReadWrite);
  if (s != kOk) return s;
  // The total counts what is on disk: a replaced file's old bytes go.
  uint32_t old_size = 0;
  if (out.size(&old_size) != kOk) old_size = 0;
  s = out.truncate();
  if (s == kOk) s = out.write(bytes, count);
  uint32_t new_size = 0;
  // With the size unreadable, a good write is taken to have left count bytes and a failed one the
  // old size, which cancels out in the total.
  if (out.size(&new_size) != kOk) new_size = s == kOk ? count : old_size;
  out.close();
  // Replacing a file of 300 bytes with one of 500 takes a total of 1000 to 1200.
  subtract_disk_bytes(old_size);
  m_disk_total += new_size;
  return s;
}

void GDiskCache::subtract_disk_bytes(uint64_t bytes) {
  // The total is only what this cache knows: never below zero.
  m_disk_total = bytes < m_disk_total ? m_disk_total - bytes : 0;
}

// --- eviction

void GDiskCache::evict() {
  // Eviction goes by folder and not by age: each call takes the next of the 16 top folders, that
  // is the ids with one lowest digit, and the seventeenth call is back at the first.
  const uint32_t bucket = m_bucket;
  m_bucket = (m_bucket + 1) & 15;
  for (uint32_t d = 0; d < 16; ++d) evict_folder(sub_folder(m_root, bucket, d));
}

void GDiskCache::evict_folder(const GString& folder) {
  GDir dir;
  // Only .cdt files are candidates, although the total also covers counted files with other
  // extensions.
  if (!dir.open(folder, GString(u"*.cdt"))) return;
  GString path;
  while (dir.next(path)) {
    const uint32_t id = id_from_path(path);
    if (find_state(id, QblockEntry::kNodeFile)) continue;  // download pending
    // A file that a record reads from stays until it is closed.
    if (m_open_files && m_open_files->find(id) && is_node_file_name(path, id)) continue;
    // The size has to be read before the file goes, and the probe's scope ends before the removal.
    // A size that cannot be read counts as 0.
    uint32_t bytes = 0;
    {
      GFile probe;
      if (probe.open(path.c_str(), GFile::kOpenReadOnly) != kOk || probe.size(&bytes) != kOk) bytes = 0;
    }
    if (GFile::remove(path.c_str()) == kOk) subtract_disk_bytes(bytes);
  }
}

// Recounts from the files themselves and leaves m_disk_total alone. Files that do not open add
// nothing, and those directly in the root are not visited.
uint64_t GDiskCache::scan_disk_total() const {
  uint64_t total = 0;
  for (uint32_t d1 = 0; d1 < 16; ++d1) {
    for (uint32_t d2 = 0; d2 < 16; ++d2) {
      GDir dir;
      if (!dir.open(sub_folder(m_root, d1, d2), GString(u"*"))) continue;
      GString path;
      while (dir.next(path)) {
        GFile file;  // folders do not open
        uint32_t bytes = 0;
        if (file.open(path.c_str(), GFile::kOpenReadOnly) == kOk && file.size(&bytes) == kOk) total += bytes;
      }
    }
  }
  return total;
}

// --- open files and trimming

void GDiskCache::release_idle_files() {
  // The older generation gives up all its disk files in one pass. Only when that closes none does
  // the newer one follow, and it stops at the first file that really closes.
  if (m_older && release_files_of(*m_older, false)) return;
  if (m_newer) release_files_of(*m_newer, true);
}

bool GDiskCache::release_files_of(SimpleHashTable& generation, bool stop_at_first) {
  bool closed = false;
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = generation.next(it)) {
    GQNodeRecord* record = item_of(e)->record;
    if (!record->file() || !record->file()->is_on_disk()) continue;
    GFileRef* file = record->detach_file();  // null for a dataset's own file
    if (!file) continue;
    // Read before the reference is dropped, as the file may be gone afterwards. A file shared by
    // three cached records and nobody else closes only when the third is detached.
    const bool last = file->reference_count() == 1;
    file->remove_reference();
    if (last) {
      closed = true;
      if (stop_at_first) return true;
    }
  }
  return closed;
}

void GDiskCache::trim() {
  // The high mark starts a trim; trim_older_generation then works until usage is below the low
  // mark or the older generation runs out.
  if (!m_older || !m_newer || m_memory.bytes() < kTrimHighMark) return;
  const uint64_t now = Clock::current().ticks_ms();
  // A clock that reads earlier than the last trim would make the difference wrap to a huge
  // interval, so trimming waits until it has caught up.
  if (now < m_last_trim || now - m_last_trim < kTrimIntervalMs) return;
  m_last_trim = now;
  // With nothing left to free, the newer records become the older generation, and those that are
  // looked up again move back. The new table is made first, so a failed allocation leaves both
  // generations as they were.
  if (m_older->size() == 0) {
    SimpleHashTable* fresh = new_table(kRecordBuckets);
    if (!fresh) return;
    delete m_older;
    m_older = m_newer;
    m_newer = fresh;
  }
  trim_older_generation();
}

void GDiskCache::trim_older_generation() {
  // A memory file counts as used elsewhere only for references beyond
  // those of the cached records: several records (a node and the children
  // stored with it) may share one reply file.
  auto mark = [](SimpleHashTable& table, bool count) {
    SimpleHashTable::Iterator it;
    while (SimpleHashTable::Entry* e = table.next(it)) {
      GMemQNodeFile* memory = memory_file_of(item_of(e)->record);
      if (!memory) continue;
      memory->m_cache_holders = count ? memory->m_cache_holders + 1 : 0;
    }
  };
  // Both tables are cleared before either is counted; otherwise a file shared across the
  // generations would lose the holders already counted in the older one.
  mark(*m_older, false);
  mark(*m_newer, false);
  mark(*m_older, true);
  mark(*m_newer, true);

  SimpleHashTable::Iterator it;
  while (m_memory.bytes() >= kTrimLowMark) {
    SimpleHashTable::Entry* e = m_older->next(it);
    if (!e) break;
    GQNodeRecord* record = item_of(e)->record;
    GMemQNodeFile* memory = memory_file_of(record);
    const bool used_elsewhere =
        memory && static_cast<uint32_t>(memory->reference_count()) > memory->m_cache_holders;
    // The entry leaves the older table in either case, so that table drains and trim can swap the
    // generations. One in use keeps its holder count, since it stays cached.
    unlink_entry(*m_older, e);
    if (used_elsewhere || record->has_package_in_use()) {
      m_newer->insert(e);
      continue;
    }
    // The record's reference goes with it, so its share of the count goes too: two references and
    // two holders become one and one. This must come before the delete, which may destroy the
    // file.
    if (memory) --memory->m_cache_holders;
    record->free_unused_packages();
    delete e;  // may store the memory file when this record held it last
  }
}

}  // namespace zcore
