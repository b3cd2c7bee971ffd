#pragma once
// The map data store of one map model: the offline datasets (".cdt"
// containers), the record cache and disk cache of the online source, the
// decoder cache, and the lookups that every reader of map data goes
// through. A lookup asks the datasets in order, then the online source
// (source 65535: the record cache, the disk cache's tile files and, when
// downloads are on, the map server), and answers 0x48000002 while a node
// is not yet available.
//
// Locks: the lookup mutex (recursive) guards the datasets, the headers,
// the package tables, the record cache, the decoder cache and package use
// counts; the poll mutex guards the map server's processing and is only
// ever taken while the lookup mutex is held (poll takes both, in that
// order). Values are handed out under the lookup mutex (copies of the
// tables, the format version, the bounds); a header pointer stays valid
// only while its reader holds the lookup mutex, since installing the
// online header (from poll, on any thread) and open_dataset change headers
// under it. A lookup keeps its
// source and its download permission in its own frame, so a lookup
// re-entered from a completion callback inside poll walks its own sources.
#include <atomic>
#include <cstdint>
#include <string>

#include "common/text/GString.h"
#include "common/containers/GVector.h"
#include "common/threads/Mutex.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"
#include "mapdata/countries/CountryCache.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/cache/GOpenFileTable.h"
#include "mapdata/container/GPackageTable.h"

namespace zcore {

class GCachedDecoder;
class GFile;
class GHttp_win;
class GMapServerFetcher;
class GMapDataHeader;
class GMemoryCounter;
class GOnlineFetcher;
class GPackageRef;
class GQNodeAreaIterator;
class GQNodeRecord;
class GQNodeRef;
struct GPackageEntry;

class GMapDataManager {
 public:
  // Source of the online lookups in the record cache.
  static constexpr uint32_t kOnlineSource = GDiskCache::kOnlineSource;
  static constexpr uint32_t kDecoderBuckets = 64;
  // Every this many counted decoder misses purge the decoder cache.
  static constexpr uint32_t kPurgeInterval = 32;
  // The format version readers assume when there is no dataset header.
  static constexpr uint32_t kDefaultFormatVersion = 40001;
  // Package 21's level bounds the levels at which more than one source is
  // asked for a package.
  static constexpr uint32_t kLevelLimitPackage = 21;

  // Callback of the area walks: (manager, qnr, context). The ring walk also
  // calls it as (null, ring number, context) after each ring.
  using QNodeCallback = Status (*)(GMapDataManager* manager, uint32_t qnr, void* context);

  // Empty dataset lists and caches, downloads off, no header installed.
  GMapDataManager();
  // Shuts down.
  ~GMapDataManager();
  GMapDataManager(const GMapDataManager&) = delete;
  GMapDataManager& operator=(const GMapDataManager&) = delete;

  // Sets up the disk cache (root, limit: the defaults for null and 0), adds
  // the map file as dataset 0 (the manager owns it from here; on failure
  // the manager shuts down and answers the dataset's status), creates the
  // downloader and the cache folders, turns downloads on when a map server
  // was given or a host is set, loads "config.cfg" (a non-zero total
  // becomes the disk total, a known data version goes into the
  // downloader's request fields), reads
  // "CachedatHeader.cdt" into header 0 and installs it when that works,
  // loads the routing corridor file. 0 after the dataset opened.
  Status init(GFile* map_file, const char16_t* cache_root, uint64_t cache_limit);
  // Frees every cache and dataset. An initialised manager writes the
  // installed online header, deletes the downloader (unfinished transfers
  // complete as failed and are not stored; each worker gets 5,000 ms to
  // stop), writes "config.cfg" and releases the corridor file; one whose
  // init failed writes nothing. Running it again does
  // nothing. Package references, node references and decoders handed out
  // must be released before.
  void shutdown();

  // Datasets. add_dataset takes the file over (null included) and opens
  // it as the next dataset. open_dataset reads the header and the root
  // record; only when both are read does the dataset take them and do the
  // package tables, the map text encoding and the dataset's bounds follow
  // the new header: a failed open keeps everything as it was (a dataset
  // that never opened is searched as empty). 0x48000003 for an index past
  // the datasets or a null file; 0x48000005 while a node reference or a
  // reference to a package of the dataset's root record is held (the old
  // root and header would go from under it).
  Status add_dataset(GFile* file);
  Status open_dataset(uint32_t index);
  uint32_t dataset_count() const;
  // Asserts the index ("i < m_size"). Valid while the caller holds the
  // lookup mutex.
  GMapDataHeader* get_dataset_header(uint32_t index);
  // Header 0 (also the online source's header), or null. Valid while the
  // caller holds the lookup mutex.
  GMapDataHeader* get_main_header();
  // The bounding box of a dataset's header (all zero before it opened, or
  // for an index past the datasets).
  GGeoRect dataset_bounds(uint32_t index) const;
  // The format version of header 0, 40001 without one.
  uint32_t format_version() const;

  // A copy of the package table in use (false) or of the copy taken when a
  // dataset was opened (true); package_level is byte 0 of a package's
  // entry there.
  GPackageTable package_table(bool opened_copy) const;
  uint8_t package_level(uint32_t package_id, bool opened_copy) const;

  // Installs header 0: its text encoding becomes the map text encoding,
  // its package table the table in use, the online header counts as
  // installed and the renderer recomputes its level ranges. Called after
  // "CachedatHeader.cdt" was read and when the online header arrives.
  void install_main_header();
  bool is_online_header_installed() const { return m_header_installed; }

  // The bytes of one package of a node into ref (which drops what it held
  // first); size, when given, receives the byte count. The sources are
  // asked in order until one has the package; a found node that lacks the
  // package ends the search when its level is above package 21's level.
  // The status of the last source asked.
  Status get_package(uint32_t qnr, uint32_t package_id, GPackageRef& ref, uint32_t* size = nullptr);
  // Finds a node in the sources in order: 0 when found, else the last
  // source's status. The second form holds the record in ref.
  Status find_qnode(uint32_t qnr);
  Status find_qnode(uint32_t qnr, GQNodeRef& ref);
  // Whether the node is in a dataset or the disk cache; downloads nothing.
  bool is_qnode_local(uint32_t qnr);

  // Record reading, through the container's reader: a record head read at
  // an offset of a file, charged to the counter; one package body of a
  // record (tile files of detached records are reopened through the disk
  // cache). Use counts are the caller's.
  Status read_qnode_record(GMemoryCounter& counter, GFile* file, uint32_t offset, uint32_t file_id,
                           GQNodeRecord** record);
  Status load_package(GQNodeRecord& record, uint32_t package_id, GPackageEntry** entry);

  // Decoders. get_decoder answers the cached decoder of (qnr, package) or
  // makes one, with a reference for the caller (who releases it); null when
  // none can be made. A miss with count_miss set counts towards the purge.
  // acquire_decoder is get_decoder with the flag inverted, and so is
  // get_street_info_decoder (a cached decoder is shared: its readers walk
  // it with cursors of their own).
  GCachedDecoder* get_decoder(uint32_t qnr, uint32_t package_id, bool count_miss);
  GCachedDecoder* acquire_decoder(uint32_t qnr, uint32_t package_id, bool no_count = false) {
    return get_decoder(qnr, package_id, !no_count);
  }
  GCachedDecoder* get_street_info_decoder(uint32_t qnr, uint32_t package_id, bool no_count = false);
  // A new decoder of the package with one reference, or null: the
  // package's bytes, the class chosen by the registered decoder maker
  // (set_decoder_maker; none: null), decoded.
  GCachedDecoder* create_decoder(uint32_t qnr, uint32_t package_id);
  // Releases the cached decoders not used since the last purge and clears
  // the used flag of the others.
  void purge_decoders();
  uint32_t cached_decoder_count() const;

  // Downloads of missing nodes. init creates the manager's own map server
  // (its downloader with three slots) and uses it unless another one was
  // given; set_online_fetcher replaces the one in use (not owned; null: no
  // map server, lookups that would download answer 0x48000002).
  void set_online(bool online) { m_online.store(online); }
  bool is_online() const { return m_online.load(); }
  void set_online_fetcher(GOnlineFetcher* fetcher);
  GOnlineFetcher* online_fetcher() const { return m_fetcher; }
  // The downloader of this manager after init (null before, after shutdown
  // or when it could not be made). Other requesters may start service
  // requests on it on the host's thread.
  GHttp_win* downloader() const;
  // The map server's host ("name" or "name:port"; the services are
  // "map." host and so on) and the silence allowed on a transfer (0: the
  // transport's default). Kept across init and shutdown; they apply to the
  // downloader at once and to the one init makes. init turns downloads on
  // when a host is set (or a map server was given).
  void set_map_server_host(const char* host);
  void set_map_server_timeout_ms(uint32_t ms);
  const char* map_server_host() const { return m_host; }
  // The image-tile host: a pattern with one three-digit hexadecimal field
  // ("%03x" or "%03X", filled per tile with its host number; "%%" stands for
  // "%"), e.g. "t%03x.localhost:8080". A pattern with no such field, more
  // than one or any other "%" is refused (false) and the previous one kept;
  // an empty one goes back to the default: the map server's host with its
  // first label replaced by "t%03x".
  bool set_image_tile_host(const char* pattern);
  std::string image_tile_host() const;
  // The elevation host ("name[:port]", no "%" field); empty goes back to the
  // default: the map server's host with its first label replaced by "dem".
  void set_elevation_host(const char* host);
  std::string elevation_host() const;
  // The map server's host with its first label replaced (lock held).
  std::string server_host_with_first_label(const char* label) const;
  uint32_t map_server_timeout_ms() const { return m_timeout_ms; }
  // Under the lookup mutex and then the poll mutex: while downloads are
  // on, lets the map-server client complete and start transfers.
  void poll();
  // The online source's count of completed transfers (0 without one); a
  // viewer compares it with the count it saw last to learn of news.
  uint32_t completed_transfers() const;

  // Area walks. next_qnode_in_area answers the walk's next tile: with the
  // presence test, find_qnode's status for it, else 0; 0x48000008 at the
  // end. next_available_qnode_in_area skips tiles until one is present.
  Status next_qnode_in_area(GQNodeAreaIterator& it, uint32_t* qnr, bool presence_test);
  Status next_available_qnode_in_area(GQNodeAreaIterator& it, uint32_t* qnr);
  // Calls the callback for every present node of the area between the
  // levels (its result ignored): 0x48000008.
  Status for_each_qnode_in_area(const GGeoArea& area, uint32_t first_level, uint32_t last_level,
                                QNodeCallback callback, void* context);
  // Walks square rings of tiles of one level around the area's centre and
  // calls the callback for each tile that meets the area and is local; a
  // non-zero result ends the walk and is the answer (0x48000008 answers 0).
  // After each ring the callback gets (null, ring, context); non-zero ends
  // the walk with 0. After ring max(width, height in tiles) / 2 + 1: 0.
  Status for_each_local_qnode_around(const GGeoArea& area, uint32_t level, QNodeCallback callback,
                                     void* context);

  // The country quadtree this manager last loaded (CountryAt.h asks it).
  CountryCache& countries() { return m_countries; }

  MutexBase& lookup_mutex() { return m_lookup; }
  GDiskCache& disk_cache() { return m_cache; }
  GOpenFileTable& open_files() { return m_open_files; }

  // Node references handed out defer the record cache's trim (GQNodeRef).
  void hold_records();
  void release_records();

 private:
  // No source follows this one.
  static constexpr uint32_t kNoSource = 0xFFFFFFFFu;

  uint32_t first_source() const;
  uint32_t next_source(uint32_t source) const;
  // The walk over the sources; local_only leaves the map server out.
  Status find_node(uint32_t qnr, bool local_only, GQNodeRecord** record);
  Status find_in_source(uint32_t qnr, uint32_t source, bool online, GQNodeRecord** record);
  Status find_in_dataset(uint32_t qnr, uint32_t source, GQNodeRecord** record);
  Status find_online(uint32_t qnr, bool online, GQNodeRecord** record);
  // The node's own tile file, then the map server.
  Status find_tile(uint32_t qnr, bool online, GQNodeRecord** record);
  // Puts a record into the record cache (deleting it when that fails).
  Status cache_record(uint32_t qnr, uint32_t source, GQNodeRecord* record, GQNodeRecord** out);
  // poll with the lookup mutex held.
  void poll_locked();
  // Gives the host and time-out settings to the downloader.
  void apply_map_server_settings();
  void delete_decoder_table();

  // 1. the decoder cache, made on first use
  SimpleHashTable* m_decoders = nullptr;
  // 2, 3. the package table in use and the copy taken at an open
  GPackageTable m_packages;
  GPackageTable m_opened_packages;
  // 4 to 6. per dataset: bounds, root record, file (owned)
  GVector<GGeoRect> m_bounds;
  GVector<GQNodeRecord*> m_roots;
  GVector<GFile*> m_files;
  // 7. the lookup mutex (also taken by the const readers)
  mutable Mutex m_lookup;
  // 9. the disk cache's open tile files
  GOpenFileTable m_open_files;
  // 10. the map server in use (not owned), and the manager's own one with
  // the downloader (owned; made by init, deleted by shutdown)
  GOnlineFetcher* m_fetcher = nullptr;
  GMapServerFetcher* m_server = nullptr;
  // 11. downloads allowed
  std::atomic<bool> m_online{false};
  // 12. the disk cache with the record cache and the memory counter
  GDiskCache m_cache;
  // 13. the online header is installed
  bool m_header_installed = false;
  // 14. the dataset headers (owned); header 0 also serves the online source
  GVector<GMapDataHeader*> m_headers;
  // 15. the poll mutex
  Mutex m_poll;
  // The map server's settings.
  static constexpr uint32_t kHostBytes = 64;  // as the client keeps
  char m_host[kHostBytes] = {};
  uint32_t m_timeout_ms = 0;
  std::string m_tile_host;  // empty: made from m_host
  std::string m_elevation_host;  // empty: made from m_host
  // The cached country quadtree of this manager's data.
  CountryCache m_countries{this};

  // Node references and lookups in a completion window that defer trims.
  uint32_t m_record_holds = 0;
  // init got past loading "config.cfg": shutdown saves it.
  bool m_initialised = false;
  // init loaded the corridor file: shutdown releases it.
  bool m_corridor_loaded = false;
};

}  // namespace zcore
