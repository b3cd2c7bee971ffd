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
// ends the slot client's request and its reads within libcurl's poll slice,
// then stops the worker (5,000 ms at most).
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
  // Marked on a sink whose reply was 404, read by the image-tile layers.
  static constexpr uint32_t kNotFoundStatus = 20;

  struct Connection {
    HttpResponse* response = nullptr;   // owned; null when none
    Transaction* transaction = nullptr; // not owned
    char url[kUrlBytes] = {};
    uint8_t state = kIdle;
    uint32_t timeout_ms = HttpClient::kDefaultTimeoutMs;  // for the queued transfer
    HttpClient client{""};
    Thread thread;
    Mutex mutex;
    Event event;                        // auto-reset: a URL is queued
    bool done = false;                  // set with state 1
    std::atomic<bool> cancel{false};
  };

  // What the header check makes of a reply's raw headers.
  struct HeaderVerdict {
    bool accepted = false;
    bool length_declared = false;
    uint32_t length = 0;  // the declared length when there is one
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

  // Silence allowed on a transfer (60,000 ms by default); applies to the
  // slots' next requests and to the synchronous GETs.
  void set_timeout_ms(uint32_t ms);
  uint32_t timeout_ms() const { return m_timeout_ms; }

  uint32_t slot_count() const { return m_slot_count; }
  // The state of slot i, read under its mutex.
  uint8_t slot_state(uint32_t i);

  // Accepts a content type beginning with "application/x-", "image/jpeg"
  // or "application/zip"; a declared Content-Length of 0 refuses the reply.
  // Header names are matched without regard to case at the start of a line.
  static HeaderVerdict check_headers(const char* text, uint32_t length);

 private:
  static void worker_pass(void* slot);
  // Runs one queued transfer: kDone or kFailed.
  static uint8_t transfer(Connection& c, const char* url, Transaction* t);
  void finish_slot(Connection& c);

  std::unique_ptr<Connection[]> m_slots;
  uint32_t m_slot_count = 0;
  uint32_t m_timeout_ms = HttpClient::kDefaultTimeoutMs;
};

// The downloader of a map-data manager: three slots bound to its disk
// cache; null when out of memory.
GHttp_win* create_map_downloader(GDiskCache* cache);

}  // namespace zcore
