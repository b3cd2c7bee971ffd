#pragma once
// The engine's client of the map server. It names the server's services and
// builds their request URLs ("http://" service "." host "/" path "?" and the
// request as upper-case hexadecimal tag-length-value text), keeps the
// records of the transactions in flight, queues the map-data manager's tile
// requests (only the two newest wait) and completes finished transactions on
// the host's thread: a map tile becomes a node record in the disk cache's
// record cache, any other reply goes to its requester's callback.
//
// Abstract: a transport (GHttp_win) carries the transfers out on connection
// slots; record i always runs on slot i.
//
// Threads: everything here runs on the host's thread. The transport's
// workers touch no record and no sink: the transport fills a record's
// reply fields and its sink on the host's thread when it collects the
// finished transfer. The queue mutex guards the queue and the choice of a
// free record; no callback runs while it is held.
#include <cstdint>

#include "common/containers/GList.h"
#include "common/containers/GVector.h"
#include "common/threads/Mutex.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"

namespace zcore {

class Encode;
class GDiskCache;
class GFile;
class GMemQNodeFile;

// Completion of a service request: (context, success, sink). Called on the
// host's thread inside process() or cancel_all(), or at once when the
// request cannot start, never with a lock of the client held. The
// requester owns the sink: the callback (or the requester after it) closes
// and deletes it. A requester that goes first calls cancel_requests.
using GHttpCallback = void (*)(void* context, bool success, GMemQNodeFile* sink);

class GHttp {
 public:
  // Request types (tag 1), one per service.
  enum RequestType : uint16_t {
    kMapTileRequest = 0,
    kLocationRequest = 1,  // structured address, free-text search, reverse geocoding
    kRouteRequest = 2,
    kPoiRequest = 3,
    kVersionRequest = 4,
  };

  static constexpr uint32_t kRecordCount = 4;   // of which starts use...
  static constexpr uint32_t kStartRecords = 3;  // ...the first three
  static constexpr uint32_t kUrlBytes = 2048;
  static constexpr uint32_t kHostBytes = 64;    // 63 characters and the NUL
  static constexpr uint8_t kAllPackages = 255;
  static constexpr uint32_t kMaxQueuedTiles = 2;
  static constexpr uint32_t kMaxPenaltyElements = 128;
  // Replies of one tile that are no node record before it is marked failed.
  static constexpr uint32_t kMaxUnparsableReplies = 3;
  // Version value 2 (tag 26) until a version is known.
  static constexpr uint32_t kInitialVersion2 = 11;
  static constexpr uint32_t kTransferLogId = 0xFFFFFFFFu;  // stored as ffffffff.cdt
  // The map-data server used until the host sets one.
  static constexpr const char* kDefaultHost = "zgeo-maps.example.net";

  // start_request results.
  static constexpr Status kStarted = 0;
  static constexpr Status kRefused = 6;       // the slot refused; the callback was told
  static constexpr Status kAllBusy = 7;       // no free record; the callback was told
  // Builder results.
  static constexpr Status kUrlTooLong = 1;
  static constexpr Status kPointWithText = 2;

  // One transfer in flight. Free while it holds no sink.
  struct Transaction {
    uint32_t qnr = 0;                 // 0 for a service request
    uint8_t package = kAllPackages;   // 255: all packages (also: free)
    GMemQNodeFile* sink = nullptr;    // the reply lands here
    // Filled by the transport's header check: the declared body length,
    // whether one was declared, and whether the reply was refused (wrong
    // content type, or a declared length of 0). The refusal has its own
    // flag, so every length, 2 included, is a possible genuine reply.
    uint32_t length = 0;
    bool length_declared = false;
    bool rejected = false;
    uint8_t sink_kind = 0;            // 0: memory sink
    uint32_t start_ticks = 0;
    GHttpCallback callback = nullptr; // null for tile requests
    void* context = nullptr;
    char url[kUrlBytes] = {};
    bool completing = false;
  };

  // cache may be null: service requests work without one; tile requests
  // need its download states and record cache.
  explicit GHttp(GDiskCache* cache);
  // Empties the queue, drops the sinks of unfinished transfers without
  // storing them, and releases the transfer log (stored as ffffffff.cdt).
  // A transport cancels its transfers first.
  virtual ~GHttp();
  GHttp(const GHttp&) = delete;
  GHttp& operator=(const GHttp&) = delete;

  // Transport operations, in this order.
  // Starts record t on slot i: 0, or 6 after completing t as failed.
  virtual Status start(uint32_t slot, Transaction* t) = 0;
  // Ends every transfer; each completes as failed.
  virtual void cancel_all() = 0;
  // Completes the finished transfers.
  virtual void poll() = 0;
  virtual bool any_busy() = 0;
  virtual bool any_finished() = 0;
  virtual void clear_finished() = 0;
  // A blocking GET into a sink: 0 when the whole body arrived, else 1.
  virtual Status get_sync(const char* url, GFile* sink) = 0;
  // Ends the transfer on slot i without completing its record (the record
  // is the caller's to free); nothing in a transport without slots.
  virtual void abandon(uint32_t slot) { (void)slot; }

  // The host, optionally with ":port"; null or empty gives an empty host.
  // At most 63 characters are kept.
  void set_host(const char* name);
  const char* host() const { return m_host; }

  // The data version echoed in every request header (tags 23, 24 and 26;
  // each sent only when not 0).
  void set_version_fields(uint32_t value0, uint32_t value1, uint32_t value2);
  uint32_t version_value(uint32_t i) const;
  // Tag 8 of the header: set by the point-of-interest builder, reset to 0
  // by the map-tile builder.
  uint64_t extra_value() const { return m_extra; }

  // "http://" service "." host "/" path "?": without a service the service
  // and its dot are left out, without a path the slash, path and question
  // mark. 0, or 1 when it does not fit with its NUL. *length (optional)
  // receives the characters written.
  Status build_url(char* buffer, uint32_t size, const char* service, const char* path,
                   uint32_t* length = nullptr) const;

  // Request builders: the URL, then the hexadecimal request after it in the
  // rest of the buffer. 1 when the URL does not fit; a request that
  // outgrows the buffer is cut at its last whole field.
  //
  // The header every request starts with: the request type, the data
  // version, the client values and the extra value.
  void write_common_header(Encode& message, uint16_t type) const;

  // Map tile: the qnr and a package mask (one package, or 255: packages 0
  // to 72 and 75 to 95).
  Status build_map_request(char* buffer, uint32_t size, uint32_t qnr, uint8_t package);
  // Points of interest around a centre.
  Status build_poi_request(char* buffer, uint32_t size, uint32_t maximum, PackedGeoCoordinate centre,
                           uint32_t radius, const uint16_t* categories, uint32_t category_count,
                           uint32_t value64, const char16_t* name_filter, uint64_t extra,
                           const char* short_code);
  // Structured address: texts for tags 9 and 70, the third under 10 when it
  // looks like a postal code (else 12), the fourth under 13; the number
  // (tag 14, "%d") unless 0xFFFFFFFF.
  Status build_address_request(char* buffer, uint32_t size, uint32_t maximum, const char16_t* text9,
                               const char16_t* text70, const char16_t* postal_or_12,
                               const char16_t* text13, uint32_t number);
  // Free-text search (tags 15, 9, 12) or, with a point, reverse geocoding;
  // 2 for a point together with a text for tag 9 or 12.
  Status build_location_request(char* buffer, uint32_t size, uint32_t maximum, const char16_t* text15,
                                const char16_t* text9, const char16_t* text12,
                                const PackedGeoCoordinate* point);
  // Online route. element_ids holds element_count ids of two words each,
  // index word first (at most the first 128 are sent).
  Status build_route_request(char* buffer, uint32_t size, uint32_t start_latitude,
                             uint32_t start_longitude, uint32_t target_latitude,
                             uint32_t target_longitude, uint32_t options, const uint32_t* element_ids,
                             uint32_t element_count, bool flag);
  // Map-data version: the header only.
  Status build_version_request(char* buffer, uint32_t size);

  // Starts a service request on the first free record of the first three:
  // 0 started, 6 refused (the callback got success false), 7 all three
  // records busy (the callback got success false at once). Callbacks are
  // called with no lock of this client held, so they may start requests
  // and take other locks.
  Status start_request(const char* url, GMemQNodeFile* sink, GHttpCallback callback, void* context);

  // Drops every request of this context that has not been completed yet,
  // without calling its callback: its transfer ends, and the sink stays
  // the requester's (it deletes it). For requesters that go while a
  // request is in flight; a null context drops nothing. Host's thread.
  void cancel_requests(void* context);

  // Queues a tile download for the map-data manager unless one is already
  // known for the qnr; only the two newest requests wait. Starts the next
  // queued request; always 0x48000002.
  Status queue_tile_request(uint32_t qnr, uint8_t package);

  // Completes the finished transfers (through the transport's poll) when
  // any is in flight, then starts the next queued tile request.
  void process();

  // Called by the transport: completes record i. A service reply goes to
  // its callback; a tile reply becomes a node record. 0, 1 for a record
  // without sink, or 0x48000001 for a tile that is not a valid node record.
  // Such a tile is asked for again on the next lookup until its third
  // unparsable reply, which marks it failed until this client goes.
  Status complete_transaction(uint32_t index, bool success);

  // Some record holds a sink.
  bool has_active_transaction() const;

  const Transaction& transaction(uint32_t i) const { return m_records[i]; }
  uint32_t record_index(const Transaction* t) const;
  uint32_t queued_tile_count() const { return m_queue.size(); }
  uint64_t bytes_received() const { return m_bytes_received; }
  // Transactions completed so far, with or without success.
  uint32_t completed_transfers() const { return m_completed; }
  GDiskCache* disk_cache() const { return m_cache; }
  GMemQNodeFile* transfer_log() const { return m_log; }

 protected:
  Transaction* record(uint32_t i) { return &m_records[i]; }

 private:
  struct TileRequest {
    uint32_t qnr;
    uint8_t package;
  };
  struct UnparsableTile {
    uint32_t qnr;
    uint32_t replies;
  };

  class RequestWriter;

  void start_next_tile();
  void free_record(Transaction& t);
  void complete_tile(Transaction& t, bool success, Status* result);
  // Counts one more unparsable reply of the qnr: whether it is the last
  // one allowed. forget_unparsable drops the count after a good reply.
  bool count_unparsable(uint32_t qnr);
  void forget_unparsable(uint32_t qnr);
  // Appends a formatted line (length as formatted, capacity of its buffer).
  void log_line(const char* text, uint32_t length, uint32_t capacity);
  // Closes and deletes a sink that GHttp created.
  static void discard_sink(GMemQNodeFile* sink);

  // Request fields of every header.
  uint32_t m_version1 = 0;                  // tag 24
  uint32_t m_version0 = 0;                  // tag 23
  uint32_t m_version2 = kInitialVersion2;   // tag 26
  uint64_t m_extra = 0;                     // tag 8
  uint32_t m_client73 = 2;                  // tag 73
  uint32_t m_client72 = 1;                  // tag 72
  char m_host[kHostBytes] = {};
  Transaction m_records[kRecordCount];
  bool m_initialised = false;
  GDiskCache* m_cache;
  GMemQNodeFile* m_log = nullptr;           // one reference held
  GList<TileRequest> m_queue;
  uint64_t m_bytes_received = 0;
  uint32_t m_completed = 0;
  GVector<UnparsableTile> m_unparsable;
  Mutex m_queue_mutex;
};

}  // namespace zcore
