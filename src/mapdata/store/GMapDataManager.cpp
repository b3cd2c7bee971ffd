/*
 * Finds quadtree node records and their packages in a chain of sources: the datasets in order,
 * then the online source. A lookup climbs from the wanted node through its ancestors until it
 * meets a cached record, a dataset root or a tile file, then comes back down by child offsets and
 * caches the records it reads. Records travel as bare pointers, so the cache is trimmed only
 * before a source is searched, and only while no hold is counted. Dataset and header changes are
 * announced through the data-change hook before they are made.
 */
#include "mapdata/store/GMapDataManager.h"

#include <new>

#include "common/files/GFile.h"
#include "common/records/GPackageEntry.h"
#include "common/threads/MutexLock.h"
#include "common/geometry/Qnr.h"
#include "mapdata/cache/ConfigFile.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/online/GMapDataVersion.h"
#include "mapdata/online/GMapDataVersionQuery.h"
#include "mapdata/online/GMapServerFetcher.h"
#include "mapdata/online/GHttp_win.h"
#include "mapdata/online/GOnlineFetcher.h"
#include "mapdata/store/GPackageRef.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/container/GQNodeRecordReader.h"
#include "mapdata/store/GQNodeRef.h"
#include "mapdata/names/MapTextEncoding.h"

namespace zcore {
namespace {

// Column, row and level of a qnr whose recomposition gives it back; false
// for a qnr whose column or row does not fit its level.
bool split_valid_qnr(uint32_t qnr, uint32_t& x, uint32_t& y, uint32_t& level) {
  level = qnr_split(qnr, x, y);
  return qnr_make(x, y, level) == qnr;
}

// Halving column and row gives the tile one level up. The level must be above 0, or level - 1
// wraps; find_in_dataset stops climbing at qnr 1 and find_online at level 3.
uint32_t parent_qnr(uint32_t x, uint32_t y, uint32_t level) { return qnr_make(x >> 1, y >> 1, level - 1); }

// The slot among the parent's four children, from the low bits of row and column: x = 5, y = 2
// gives 1, and x = 5, y = 3 gives 3.
uint32_t child_index(uint32_t x, uint32_t y) { return (y & 1) * 2 + (x & 1); }

}  // namespace

GMapDataManager::GMapDataManager() = default;

GMapDataManager::~GMapDataManager() { shutdown(); }

// --- lifecycle

Status GMapDataManager::init(GFile* map_file, const char16_t* cache_root, uint64_t cache_limit) {
  // The cache comes first: opening the dataset below charges its root record to the cache's memory
  // counter, and so do the open tile files.
  m_cache.init(cache_root, cache_limit, &m_open_files);
  m_open_files.set_memory_counter(&m_cache.memory_counter());

  const Status s = add_dataset(map_file);
  // A file that failed to open is already in the dataset list, so shutdown frees it. m_initialised
  // is still false at this point, which keeps shutdown from writing the config file.
  if (s != kOk) {
    shutdown();
    return s;
  }
  {
    MutexLock lock(&m_lookup);
    MutexLock poll_lock(&m_poll);
    if (!m_server) {
      GHttp_win* downloader = create_map_downloader(&m_cache);
      if (downloader) {
        m_server = new (std::nothrow) GMapServerFetcher(*this, downloader);
        // The downloader passes to the fetcher only when the fetcher could be made; otherwise it
        // has no owner and is freed here.
        if (!m_server) delete downloader;
      }
    }
    // Host and time-out may have been set before there was a downloader; this hands the kept
    // values to the new one.
    apply_map_server_settings();
    // A map server given before init stays the one in use.
    const bool given = m_fetcher != nullptr;
    if (!m_fetcher) m_fetcher = m_server;
    m_online.store(given || (m_server && m_host[0] != '\0'));
  }
  m_cache.create_directories();

  const GString& root = m_cache.root();
  // A missing or cut file, or a total the cache could not hold, is not
  // believed: the cache folders are counted again and the file repaired.
  if (load_config_file(root) == kOk && process_cache_total() <= m_cache.limit()) {
    m_cache.set_disk_total(process_cache_total());
  } else {
    m_cache.set_disk_total(m_cache.scan_disk_total());
    set_process_cache_total(m_cache.disk_total());
    save_config_file(root);
  }
  // Requests echo a version kept from an earlier run; without one the first
  // download asks the server.
  if (m_server && process_data_version().is_known()) apply_data_version(process_data_version(), *m_server->downloader());
  // From here on shutdown writes the cache total and the config file back.
  m_initialised = true;

  // The cache header is read aside, so a missing or broken file leaves
  // dataset 0's header as it is.
  GMapDataHeader cached(this);
  if (cached.read_cache_header(root) == kOk &&
      m_headers[0]->assign(cached.raw_bytes(), cached.raw_size()) == kOk) {
    install_main_header();
  } else {
    // With the flag off, shutdown does not write header 0, which still describes the map file, out
    // as the cache header, unless an online header is installed in the meantime.
    m_header_installed = false;
  }

  load_corridor_file(root);
  m_corridor_loaded = true;
  return kOk;
}

void GMapDataManager::shutdown() {
  // Runs while datasets and headers still exist, so the hook's owner can drop what it derived from
  // them.
  notify_data_change(this);
  MutexLock lock(&m_lookup);
  // The first purge clears the used flags, the second releases every
  // decoder.
  purge_decoders();
  purge_decoders();
  delete_decoder_table();

  m_countries.reset();
  // add_dataset keeps the dataset lists at one length, so a single index serves roots and files.
  // The root of a dataset that never opened is null, and deleting it does nothing.
  for (uint32_t i = 0; i < m_files.size(); ++i) {
    delete m_roots[i];
    delete m_files[i];
  }
  m_roots.clear();
  m_files.clear();
  m_bounds.clear();

  // Copied before the cache is closed, because the config file and the corridor file are still
  // addressed by it afterwards.
  const GString root = m_cache.root();
  if (m_initialised && m_header_installed && !m_headers.empty()) m_headers[0]->write_cache_header(root);
  // Deleting the downloader completes its transfers as failed (nothing
  // half-received is stored), then stops its workers.
  {
    MutexLock poll_lock(&m_poll);
    // Downloads go off and the fetcher is unset before the delete, so a lookup made from a
    // transfer's completion callback asks no server and does not reach the object being destroyed.
    m_online.store(false);
    m_fetcher = nullptr;
    delete m_server;
    m_server = nullptr;
  }

  for (GMapDataHeader* header : m_headers) delete header;
  m_headers.clear();
  m_header_installed = false;

  m_cache.close();
  if (m_initialised) {
    set_process_cache_total(m_cache.disk_total());
    save_config_file(root);
    // Clearing this flag and the corridor flag makes a second run, such as the destructor's after
    // an explicit shutdown, save and release nothing again.
    m_initialised = false;
  }
  if (m_corridor_loaded) {
    release_corridor_file(root);
    m_corridor_loaded = false;
  }
}

// --- datasets

Status GMapDataManager::add_dataset(GFile* file) {
  MutexLock lock(&m_lookup);
  GMapDataHeader* header = new (std::nothrow) GMapDataHeader(this);
  // The index of the new dataset, and the length the lists return to when one of them cannot grow.
  const uint32_t n = m_files.size();
  // The file list grows first. If that fails, no list has changed, and only the two objects need
  // freeing.
  if (!header || m_files.push_back(file) == kGrowthFailed) {
    delete header;
    delete file;
    return kOutOfMemory;
  }
  if (m_roots.push_back(nullptr) == kGrowthFailed || m_bounds.push_back(GGeoRect{}) == kGrowthFailed ||
      m_headers.push_back(header) == kGrowthFailed) {
    // Back to the lists as they were.
    m_files.resize(n);
    m_roots.resize(n);
    m_bounds.resize(n);
    m_headers.resize(n);
    delete header;
    delete file;
    return kOutOfMemory;
  }
  // The lists now hold an empty header and a null root for this index. They stay when opening
  // fails, and lookups then find nothing in this dataset.
  return open_dataset(n);
}

Status GMapDataManager::open_dataset(uint32_t index) {
  // Announced before the checks below, so derived tables are dropped even when the open then
  // fails.
  notify_data_change(this);
  MutexLock lock(&m_lookup);
  if (index >= m_files.size() || !m_files[index]) return kBadDatasetIndex;
  // A held node may be this root, a held package may be one of its own.
  if (m_record_holds > 0 || (m_roots[index] && m_roots[index]->has_package_in_use())) return kDatasetInUse;
  GFile* file = m_files[index];

  // Header and root are built aside and swapped in only when both were read, which is what leaves
  // the old ones untouched after a failure.
  GMapDataHeader* header = new (std::nothrow) GMapDataHeader(this);
  if (!header) return kOutOfMemory;
  Status s = header->read_header(*file);
  GQNodeRecord* root = nullptr;
  // The header's total_size is the file offset of the root record, so the header has to be read
  // first: with a total_size of 4096, the record is read at byte 4096.
  if (s == kOk) s = read_qnode_record(m_cache.memory_counter(), file, header->total_size, 0, &root);
  if (s != kOk) {
    delete header;
    return s;
  }

  delete m_headers[index];
  m_headers[index] = header;
  delete m_roots[index];
  m_roots[index] = root;
  m_bounds[index] = {header->origin_x, header->origin_y, header->width, header->height};
  // Both tables follow the dataset opened last, whatever its index. install_main_header later
  // replaces m_packages alone, so the opened copy keeps the levels of the dataset.
  m_packages = header->packages;
  m_opened_packages = header->packages;
  set_map_text_encoding(header->text_encoding);
  return kOk;
}

GMapDataHeader* GMapDataManager::get_dataset_header(uint32_t index) {
  MutexLock lock(&m_lookup);
  return m_headers[index];
}

GMapDataHeader* GMapDataManager::get_main_header() {
  MutexLock lock(&m_lookup);
  return m_headers.empty() ? nullptr : m_headers[0];
}

uint32_t GMapDataManager::dataset_count() const {
  MutexLock lock(&m_lookup);
  return m_files.size();
}

GGeoRect GMapDataManager::dataset_bounds(uint32_t index) const {
  MutexLock lock(&m_lookup);
  return index < m_bounds.size() ? m_bounds[index] : GGeoRect{};
}

uint32_t GMapDataManager::format_version() const {
  MutexLock lock(&m_lookup);
  return m_headers.empty() ? kDefaultFormatVersion : m_headers[0]->format_version;
}

GPackageTable GMapDataManager::package_table(bool opened_copy) const {
  MutexLock lock(&m_lookup);
  return opened_copy ? m_opened_packages : m_packages;
}

uint8_t GMapDataManager::package_level(uint32_t package_id, bool opened_copy) const {
  MutexLock lock(&m_lookup);
  return (opened_copy ? m_opened_packages : m_packages).level(package_id);
}

void GMapDataManager::install_main_header() {
  notify_data_change(this);
  {
    MutexLock lock(&m_lookup);
    if (m_headers.empty()) return;
    const GMapDataHeader& header = *m_headers[0];
    set_map_text_encoding(header.text_encoding);
    m_packages = header.packages;
    m_header_installed = true;
  }
  // Called after the inner scope has ended, so this method adds no lock of its own around the
  // hook. When there is no header, the early return skips it.
  reset_level_ranges();
}

// --- records and packages

Status GMapDataManager::read_qnode_record(GMemoryCounter& counter, GFile* file, uint32_t offset,
                                          uint32_t file_id, GQNodeRecord** record) {
  // Takes no lock itself; the lookups and open_dataset call it with the lookup mutex held.
  return GQNodeRecordReader::read_record(counter, file, offset, file_id, record);
}

Status GMapDataManager::load_package(GQNodeRecord& record, uint32_t package_id, GPackageEntry** entry) {
  MutexLock lock(&m_lookup);
  return GQNodeRecordReader::load_package(record, package_id, &m_cache, entry);
}

void GMapDataManager::hold_records() {
  MutexLock lock(&m_lookup);
  ++m_record_holds;
}

void GMapDataManager::release_records() {
  MutexLock lock(&m_lookup);
  // The test keeps a surplus release from wrapping the count to a huge value, which would stop the
  // cache from being trimmed.
  if (m_record_holds > 0) --m_record_holds;
}

// --- lookups

uint32_t GMapDataManager::first_source() const { return m_files.empty() ? kOnlineSource : 0; }

// With two datasets the walk is 0, 1, 65535, kNoSource; with none it starts at 65535.
uint32_t GMapDataManager::next_source(uint32_t source) const {
  if (source == kOnlineSource) return kNoSource;
  return source + 1 < m_files.size() ? source + 1 : kOnlineSource;
}

Status GMapDataManager::get_package(uint32_t qnr, uint32_t package_id, GPackageRef& ref, uint32_t* size) {
  MutexLock lock(&m_lookup);
  ref.release();
  const uint32_t level_limit = m_packages.level(kLevelLimitPackage);
  // Read once, so the whole walk works under one download permission even if set_online is called
  // meanwhile.
  const bool online = m_online.load();
  Status s = kNotYetAvailable;
  for (uint32_t source = first_source(); source != kNoSource; source = next_source(source)) {
    // Starts null for each source: find_in_source may trim the cache, so a record from the source
    // before must not be used again.
    GQNodeRecord* record = nullptr;
    s = find_in_source(qnr, source, online, &record);
    if (s != kOk) continue;
    if (!record->find_entry(package_id)) {
      s = kNotYetAvailable;
      // Below this level only one source holds a node's packages.
      if (qnr_level(qnr) > level_limit) break;
      continue;
    }
    GPackageEntry* entry = nullptr;
    // A package that fails to load does not end the walk; the next source is tried, and its status
    // replaces this one.
    s = load_package(*record, package_id, &entry);
    if (s == kOk) {
      // The reference has to be taken before the lookup mutex is let go, since use counts and the
      // decision to free a package are guarded by it.
      ref.assign(this, entry);
      if (size) *size = entry->size;
      break;
    }
  }
  return s;
}

Status GMapDataManager::find_qnode(uint32_t qnr) {
  MutexLock lock(&m_lookup);
  GQNodeRecord* record = nullptr;
  return find_node(qnr, false, &record);
}

Status GMapDataManager::find_qnode(uint32_t qnr, GQNodeRef& ref) {
  MutexLock lock(&m_lookup);
  ref.release();
  GQNodeRecord* record = nullptr;
  const Status s = find_node(qnr, false, &record);
  // Held before the mutex is released, so no other thread's lookup can trim the record in between.
  if (s == kOk) ref.hold(this, record);
  return s;
}

bool GMapDataManager::is_qnode_local(uint32_t qnr) {
  MutexLock lock(&m_lookup);
  GQNodeRecord* record = nullptr;
  // Local-only still visits the online source, but with downloads off, so only its cached records
  // and tile files on disk can answer.
  return find_node(qnr, true, &record) == kOk;
}

Status GMapDataManager::find_node(uint32_t qnr, bool local_only, GQNodeRecord** record) {
  const bool online = !local_only && m_online.load();
  Status s = kNotYetAvailable;
  for (uint32_t source = first_source(); source != kNoSource; source = next_source(source)) {
    s = find_in_source(qnr, source, online, record);
    if (s == kOk) break;
  }
  return s;
}

Status GMapDataManager::find_in_source(uint32_t qnr, uint32_t source, bool online, GQNodeRecord** record) {
  *record = nullptr;
  // Trimming happens here, before the search, because the recursive finders keep bare pointers to
  // parent records that a trim partway could free.
  if (m_record_holds == 0) m_cache.trim();
  if (qnr == 0) return kNotYetAvailable;
  if (source != kOnlineSource) return find_in_dataset(qnr, source, record);

  // The status is taken before the poll below, so a node whose transfer completes in that poll is
  // left for a later lookup to find.
  const Status s = find_online(qnr, online, record);
  if (online) {
    // Completions run callbacks that may look up (and trim) again: the
    // record found stays held until the caller has it.
    ++m_record_holds;
    poll_locked();
    --m_record_holds;
  }
  return s;
}

Status GMapDataManager::find_in_dataset(uint32_t qnr, uint32_t source, GQNodeRecord** record) {
  if (qnr == 1) {
    *record = m_roots[source];
    // A dataset that never opened holds nothing.
    return *record ? kOk : kNotYetAvailable;
  }
  // A cached ancestor ends the climb early, so neighbouring lookups seldom go back to the root.
  if ((*record = m_cache.find_record(qnr, source))) return kOk;

  uint32_t x, y, level;
  if (!split_valid_qnr(qnr, x, y, level)) return kAbsentNode;
  GQNodeRecord* parent = nullptr;
  // Each step up halves the coordinates: (5, 3) at level 3 is slot 3 of (2, 1), which is slot 2 of
  // (1, 0), which is slot 1 of the root. Coming back, each level is read from its parent's offset
  // and cached.
  Status s = find_in_dataset(parent_qnr(x, y, level), source, &parent);
  if (s != kOk) return s;
  const uint32_t offset = parent->child_offset(child_index(x, y));
  // Offset 0 means that this dataset does not hold the child; a later source may still have it.
  if (offset == 0 || !parent->file()) return kNotYetAvailable;

  GQNodeRecord* child = nullptr;
  s = read_qnode_record(m_cache.memory_counter(), parent->file(), offset, parent->file_id(), &child);
  if (s != kOk) return s;
  return cache_record(qnr, source, child, record);
}

Status GMapDataManager::find_online(uint32_t qnr, bool online, GQNodeRecord** record) {
  *record = nullptr;
  if ((*record = m_cache.find_record(qnr, kOnlineSource))) return kOk;
  // A remembered non-zero status is answered at once, without reading the disk or asking the
  // server again.
  if (const QblockEntry* state = m_cache.find_state(qnr, QblockEntry::kNodeFile)) {
    if (state->status != kOk) return state->status;
  }
  uint32_t x, y, level;
  if (!split_valid_qnr(qnr, x, y, level)) return kAbsentNode;
  if (level < 3) return kAbsentNode;
  // Online nodes begin at level 3. Each of these is looked up as a tile file of its own, so the
  // climb ends here.
  if (level == 3) return find_tile(qnr, online, record);

  GQNodeRecord* parent = nullptr;
  Status s = find_online(parent_qnr(x, y, level), online, &parent);
  // A parent that is missing or still on its way decides the answer. The child can be reached only
  // by a later lookup, once the parent's record is there.
  if (s != kOk) return s;
  const uint32_t offset = parent->child_offset(child_index(x, y));
  if (offset == GQNodeRecord::kAbsentChild) {
    // Known absent; down to level 7 a node may still have a tile file.
    return level > 7 ? kAbsentNode : find_tile(qnr, online, record);
  }
  // Unlike the absent mark, 0 only says that the child is not in the parent's file, so its own
  // tile file is tried at any level.
  if (offset == 0) return find_tile(qnr, online, record);

  // The child lies in the parent's file.
  if (parent->is_detached()) {
    // The offset has meaning only within the parent's file, so a detached parent gets that file
    // back by its id before the child is read.
    GFileRef* file = m_cache.reopen_tile_file(parent->file_id());
    if (!file) return kNotYetAvailable;
    parent->attach_file(file);
  }
  GQNodeRecord* child = nullptr;
  // The child inherits the parent's file id, by which its file can be reopened in turn.
  s = read_qnode_record(m_cache.memory_counter(), parent->file(), offset, parent->file_id(), &child);
  if (s != kOk) return s;
  return cache_record(qnr, kOnlineSource, child, record);
}

Status GMapDataManager::find_tile(uint32_t qnr, bool online, GQNodeRecord** record) {
  GQNodeRecord* tile = nullptr;
  const Status s = m_cache.read_tile_record(qnr, &tile);
  if (s == kOk) return cache_record(qnr, kOnlineSource, tile, record);
  // Absence recorded on disk is final. Any other failure goes on to the map server when downloads
  // are allowed.
  if (s == kAbsentNode || !online) return s;
  // With downloads on the map server is asked; it answers 0x48000002 while
  // the node is on its way.
  return m_fetcher ? m_fetcher->fetch_qnode(qnr) : kNotYetAvailable;
}

Status GMapDataManager::cache_record(uint32_t qnr, uint32_t source, GQNodeRecord* record, GQNodeRecord** out) {
  // The record belongs to this method from the call on: the cache takes it, or it is deleted here,
  // so callers must not touch it after a failure.
  const Status s = m_cache.add_record(qnr, source, record);
  if (s != kOk) {
    delete record;
    return s;
  }
  *out = record;
  return kOk;
}

// --- the map server

void GMapDataManager::set_online_fetcher(GOnlineFetcher* fetcher) {
  MutexLock lock(&m_lookup);
  // Both mutexes are taken because lookups read m_fetcher under the first and transfer processing
  // uses it under the second.
  MutexLock poll_lock(&m_poll);
  m_fetcher = fetcher;
}

GHttp_win* GMapDataManager::downloader() const {
  MutexLock lock(&m_lookup);
  return m_server ? m_server->downloader() : nullptr;
}

void GMapDataManager::set_map_server_host(const char* host) {
  MutexLock lock(&m_lookup);
  MutexLock poll_lock(&m_poll);
  uint32_t n = 0;
  if (host) {
    // Keeps at most 63 characters and the terminator, so a 70-character name is cut to its first
    // 63. Null gives an empty host.
    for (; host[n] != '\0' && n + 1 < kHostBytes; ++n) m_host[n] = host[n];
  }
  m_host[n] = '\0';
  apply_map_server_settings();
}

namespace {

// One "%03x" or "%03X" field; "%%" is a percent sign; nothing else after "%".
bool is_tile_host_pattern(const std::string& pattern) {
  uint32_t fields = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    // compare clamps its length to what is left of the string, so a pattern ending in "%0" is
    // merely unequal and nothing is read past the end.
    if (pattern.compare(i, 4, "%03x") != 0 && pattern.compare(i, 4, "%03X") != 0) return false;
    ++fields;
    // Moves to the field's last character; the loop's own increment then steps past it.
    i += 3;
  }
  return fields == 1;
}

}  // namespace

bool GMapDataManager::set_image_tile_host(const char* pattern) {
  const std::string text = pattern ? pattern : "";
  // Checked before anything is stored, so a refused pattern leaves the previous one in use. An
  // empty text skips the check and selects the default.
  if (!text.empty() && !is_tile_host_pattern(text)) return false;
  MutexLock lock(&m_lookup);
  m_tile_host = text;
  return true;
}

std::string GMapDataManager::image_tile_host() const {
  MutexLock lock(&m_lookup);
  return m_tile_host.empty() ? server_host_with_first_label("t%03x") : m_tile_host;
}

void GMapDataManager::set_elevation_host(const char* host) {
  MutexLock lock(&m_lookup);
  m_elevation_host = host ? host : "";
}

std::string GMapDataManager::elevation_host() const {
  MutexLock lock(&m_lookup);
  return m_elevation_host.empty() ? server_host_with_first_label("dem") : m_elevation_host;
}

std::string GMapDataManager::server_host_with_first_label(const char* label) const {
  const std::string host = m_host;
  const size_t dot = host.find('.');
  // The rest is kept from the first dot on, port included: with the label "dem", "a.b.c:80"
  // becomes "dem.b.c:80". A host without a dot gets the label in front, so "localhost:80" becomes
  // "dem.localhost:80".
  return label + (dot == std::string::npos ? "." + host : host.substr(dot));
}

void GMapDataManager::set_map_server_timeout_ms(uint32_t ms) {
  MutexLock lock(&m_lookup);
  MutexLock poll_lock(&m_poll);
  m_timeout_ms = ms;
  apply_map_server_settings();
}

void GMapDataManager::apply_map_server_settings() {
  GHttp_win* http = downloader();
  // Before init there is no client; the values stay in the members until init calls this again.
  if (!http) return;
  // Without a host the client keeps its default one.
  if (m_host[0] != '\0') http->set_host(m_host);
  if (m_timeout_ms != 0) http->set_timeout_ms(m_timeout_ms);
}

void GMapDataManager::poll() {
  MutexLock lock(&m_lookup);
  poll_locked();
}

uint32_t GMapDataManager::completed_transfers() const { return m_fetcher ? m_fetcher->completed_transfers() : 0; }

void GMapDataManager::poll_locked() {
  MutexLock lock(&m_poll);
  // process may run completion callbacks that start lookups and come back here, so callers must
  // not rely on unheld record pointers across this call.
  if (m_online.load() && m_fetcher) m_fetcher->process();
}

}  // namespace zcore
