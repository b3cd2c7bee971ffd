#pragma once
// The transport of the map-server client: a fixed number of connection
// slots, each with its own HTTP client and worker thread. The host's thread
// starts transfers and later collects the finished ones with poll(), so all
// completion work (callbacks, node records, cache) runs on the host's thread
// while the workers only move reply bytes into the sinks.
//
// Slot states: idle -> queued (start) -> done or failed (worker) -> idle
// (poll after the completion, or cancel_all). Every change of a slot's
// state, done flag, response and transaction happens under the slot's
// mutex. A worker waits for its slot's event at most 200 ms per pass, so an
// idle worker wakes at least that often, and a queued URL wakes it at once.
//
// Workers are cancellable: cancel_all raises the slot's cancel flag, which
// ends the slot client's request and its reads within libcurl's poll slice
// (a name lookup in progress included: ending a request never waits for
// it), then stops the worker (5,000 ms at most).
//
// A worker owns what it uses: the slot's work (client, URL, limits, the
// reply's bytes and header verdict) is shared by the slot and the worker's
// thread, and the reply lands in the work's own buffer, which poll moves
// into the transaction's sink on the host's thread. When a worker does not
// stop in time the slot lets go of its work and takes a fresh one; the
// worker frees the old one, and closes its transfer, on its own thread when
// it ends. No sink, record or slot is ever touched by a worker.
//
// Every reply has a byte cap (declared or received) and a total time limit;
// a reply past either fails as a broken reply and nothing of it is stored.
// Each slot keeps its connection from one request to the next.
#include <atomic>
#include <cstdint>
#include <memory>

#include "common/threads/Event.h"
#include "common/containers/GVector.h"
#include "common/http/HttpClient.h"
#include "common/threads/Mutex.h"
#include "common/threads/Thread.h"
#include "mapdata/online/GHttp.h"

namespace zcore {

class HttpResponse;

class GHttp_win : public GHttp {
 public:
  enum SlotState : uint8_t { kQueued = 0, kDone = 1, kFailed = 2, kIdle = 3 };

  static constexpr uint32_t kMapDownloaderSlots = 3;
  static constexpr uint32_t kChunkBytes = 8192;
  static constexpr uint32_t kWorkerWaitMs = 200;
  static constexpr uint32_t kStopTimeoutMs = 5000;
  // The byte cap of a reply: the largest node record the container format
  // allows (a 128-byte head and 120 packages of 2^24 bytes).
  static constexpr uint64_t kDefaultMaxReplyBytes = 128 + 120ull * (1u << 24);
  // The total time a request may take.
  static constexpr uint32_t kDefaultTotalLimitMs = 300000;
  // Marked on a sink whose reply was 404, read by the image-tile layers.
  static constexpr uint32_t kNotFoundStatus = 20;

  // What the header check makes of a reply's raw headers.
  struct HeaderVerdict {
    bool accepted = false;
    bool length_declared = false;
    uint32_t length = 0;  // the declared length when there is one
  };

  // The limits of one transfer.
  struct Limits {
    uint32_t timeout_ms = HttpClient::kDefaultTimeoutMs;  // silence allowed
    uint64_t max_reply_bytes = kDefaultMaxReplyBytes;
    uint32_t total_ms = kDefaultTotalLimitMs;
  };

  // What a slot's worker uses, shared by the slot and the worker's thread.
  struct SlotWork {
    SlotWork();
    ~SlotWork();
    SlotWork(const SlotWork&) = delete;
    SlotWork& operator=(const SlotWork&) = delete;

    Mutex mutex;
    Event event;                        // auto-reset: a URL is queued
    std::atomic<bool> cancel{false};
    // Under the mutex.
    uint8_t state = kIdle;
    bool done = false;                  // set with state 1
    bool reading = false;               // the worker holds a response
    char url[kUrlBytes] = {};
    Limits limits;
    // The reply, written by the worker while the slot is queued and read
    // by the host once the state says done or failed.
    HeaderVerdict verdict;
    bool not_found = false;             // the reply was 404
    GVector<uint8_t> body;
    // The worker's thread only.
    HttpClient client{""};
  };

  struct Connection {
    std::shared_ptr<SlotWork> work;
    Transaction* transaction = nullptr;  // not owned
    Thread thread;
  };

  GHttp_win(uint32_t slot_count, GDiskCache* cache);
  // Cancels every transfer (each completes as failed), then stops the
  // workers.
  ~GHttp_win() override;

  Status start(uint32_t slot, Transaction* t) override;
  void cancel_all() override;
  void poll() override;
  // Some slot holds a response.
  bool any_busy() override;
  bool any_finished() override;
  void clear_finished() override;
  // A GET on the calling thread with a temporary client; the body goes to
  // the sink's write. 0 when the body arrived to its end, 1 for any failure
  // (no reply, a failed write, a body that broke off).
  Status get_sync(const char* url, GFile* sink) override;
  // The same into a byte vector, emptied first.
  virtual Status get_sync_to_buffer(const char* url, GVector<uint8_t>& out);

  // Silence allowed on a transfer (60,000 ms by default), the byte cap of
  // a reply and the total time of a request; they apply to the slots' next
  // requests and to the synchronous GETs.
  void set_timeout_ms(uint32_t ms) { m_limits.timeout_ms = ms; }
  uint32_t timeout_ms() const { return m_limits.timeout_ms; }
  void set_max_reply_bytes(uint64_t bytes) { m_limits.max_reply_bytes = bytes; }
  void set_total_limit_ms(uint32_t ms) { m_limits.total_ms = ms; }
  const Limits& limits() const { return m_limits; }
  // How long a stop waits for a worker before leaving it to finish alone.
  void set_stop_timeout_ms(uint32_t ms) { m_stop_timeout_ms = ms; }

  // Ends the transfer of slot i, if any, without completing its record.
  void abandon(uint32_t slot) override;

  uint32_t slot_count() const { return m_slot_count; }
  // Slot works alive in the process, those of workers left running after a
  // stop time-out included.
  static uint32_t live_slot_works();
  // The state of slot i, read under its mutex.
  uint8_t slot_state(uint32_t i);

  // Accepts a content type beginning with "application/x-", "image/jpeg"
  // or "application/zip"; a declared Content-Length of 0 refuses the reply.
  // Header names are matched without regard to case at the start of a line.
  static HeaderVerdict check_headers(const char* text, uint32_t length);

 private:
  static void worker_pass(void* work);
  // Runs one queued transfer into the work: kDone or kFailed.
  static uint8_t transfer(SlotWork& w, const char* url, const Limits& limits);
  void finish_slot(Connection& c);
  // Stops slot i's worker (a worker that does not stop in time keeps its
  // work; the slot takes a fresh one) and frees the slot; completes its
  // record as failed when `complete` is set.
  void stop_slot(uint32_t i, bool complete);

  std::unique_ptr<Connection[]> m_slots;
  uint32_t m_slot_count = 0;
  Limits m_limits;
  uint32_t m_stop_timeout_ms = kStopTimeoutMs;
};

// The downloader of a map-data manager: three slots bound to its disk
// cache; null when out of memory.
GHttp_win* create_map_downloader(GDiskCache* cache);

}  // namespace zcore
