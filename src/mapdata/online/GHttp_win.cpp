#include "mapdata/online/GHttp_win.h"

#include <cstring>
#include <new>

#include "common/files/GFile.h"
#include "common/http/HttpResponse.h"
#include "common/threads/MutexLock.h"
#include "common/time/Sleep.h"
#include "mapdata/container/GMemQNodeFile.h"

namespace zcore {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the header line [line, end) names the header `name` (lower case,
// colon included); *value receives the text after it without leading blanks.
bool header_value(const char* line, const char* end, const char* name, const char** value) {
  const char* p = line;
  for (; *name; ++name, ++p)
    if (p == end || ascii_lower(*p) != *name) return false;
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  *value = p;
  return true;
}

bool starts_with_lower(const char* text, const char* end, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (text == end || ascii_lower(*text) != *prefix) return false;
  return true;
}

// Reads a response to its end, handing each chunk of at most 8,192 bytes to
// write (false stops). 0 at the end of the body; 1 when a write refused or
// the body broke off (a read that yields nothing before the end), so a
// failed transfer never loops.
template <class Write>
Status read_to_end(HttpResponse& response, Write&& write) {
  uint8_t chunk[GHttp_win::kChunkBytes];
  for (;;) {
    const int32_t available = response.available();
    if (available == -1) return 1;
    const uint32_t want = static_cast<uint32_t>(available) < GHttp_win::kChunkBytes
                              ? static_cast<uint32_t>(available)
                              : GHttp_win::kChunkBytes;
    const uint32_t got = response.read(chunk, want);
    if (response.at_end()) return kOk;
    if (got == 0 || !write(chunk, got)) return 1;
  }
}

// A GET on the calling thread with a client of its own, its body handed
// to write: 0 at the end of the body, 1 for any failure.
template <class Write>
Status get_with_temporary_client(const char* url, const GHttp_win::Limits& limits, Write&& write) {
  HttpClient client("");
  client.set_timeout_ms(limits.timeout_ms);
  client.set_limits(limits.max_reply_bytes, limits.total_ms);
  uint32_t status = 0;
  HttpResponse* response = nullptr;
  if (client.open() != kOk || client.get(url, &status) != kOk || client.take_response(&response) != kOk)
    return 1;
  const Status result = read_to_end(*response, write);
  delete response;
  return result;
}

std::atomic<uint32_t> g_live_slot_works{0};

}  // namespace

GHttp_win::SlotWork::SlotWork() { g_live_slot_works.fetch_add(1); }

GHttp_win::SlotWork::~SlotWork() { g_live_slot_works.fetch_sub(1); }

uint32_t GHttp_win::live_slot_works() { return g_live_slot_works.load(); }

GHttp_win::GHttp_win(uint32_t slot_count, GDiskCache* cache) : GHttp(cache) {
  m_slots.reset(new (std::nothrow) Connection[slot_count]);
  if (!m_slots) return;
  for (uint32_t i = 0; i < slot_count; ++i) {
    m_slots[i].work = std::make_shared<SlotWork>();
  }
  m_slot_count = slot_count;
}

GHttp_win::~GHttp_win() {
  cancel_all();
  m_slots.reset();
}

GHttp_win* create_map_downloader(GDiskCache* cache) {
  GHttp_win* downloader = new (std::nothrow) GHttp_win(GHttp_win::kMapDownloaderSlots, cache);
  if (downloader && downloader->slot_count() != GHttp_win::kMapDownloaderSlots) {
    delete downloader;
    return nullptr;
  }
  return downloader;
}

uint8_t GHttp_win::slot_state(uint32_t i) {
  if (i >= m_slot_count) return kIdle;
  SlotWork& w = *m_slots[i].work;
  MutexLock lock(&w.mutex);
  return w.state;
}

Status GHttp_win::start(uint32_t slot, Transaction* t) {
  // Refusals complete the record with no lock of this client held.
  auto refuse = [&] {
    if (t) complete_transaction(record_index(t), false);
    return kRefused;
  };
  if (!t || slot >= m_slot_count) return refuse();
  // A record that a slot carries is not started twice; its transfer goes on.
  for (uint32_t i = 0; i < m_slot_count; ++i)
    if (m_slots[i].transaction == t) return kRefused;
  Connection& c = m_slots[slot];
  if (slot_state(slot) != kIdle || c.transaction) return refuse();
  if (!c.thread.is_running()) {
    c.thread.start_owning(worker_pass, c.work, false);
    // Without a worker the transfer would wait for ever.
    if (!c.thread.is_running()) return refuse();
  }
  SlotWork& w = *c.work;
  {
    MutexLock lock(&w.mutex);
    std::memcpy(w.url, t->url, kUrlBytes);
    w.url[kUrlBytes - 1] = '\0';
    w.limits = m_limits;
    w.state = kQueued;
  }
  c.transaction = t;
  w.event.set();
  return kOk;
}

void GHttp_win::worker_pass(void* work) {
  SlotWork& w = *static_cast<SlotWork*>(work);
  if (w.event.wait(kWorkerWaitMs) != kWaitSignalled) return;
  bool queued = false;
  Limits limits;
  {
    MutexLock lock(&w.mutex);
    queued = w.state == kQueued;
    limits = w.limits;
  }
  if (!queued) {
    sleep_ms(1);
    return;
  }
  // The host leaves the URL and the reply fields alone while the slot is
  // queued.
  const uint8_t result = transfer(w, w.url, limits);
  MutexLock lock(&w.mutex);
  w.state = result;
  if (result == kDone) w.done = true;
}

uint8_t GHttp_win::transfer(SlotWork& w, const char* url, const Limits& limits) {
  w.verdict = HeaderVerdict{};
  w.not_found = false;
  w.body.clear();
  HttpClient& client = w.client;
  client.set_cancel_flag(&w.cancel);
  client.set_timeout_ms(limits.timeout_ms);
  client.set_limits(limits.max_reply_bytes, limits.total_ms);
  if (client.open() != kOk) return kFailed;
  uint32_t status = 0;
  const Status sent = client.get(url, &status);
  if (sent != kOk) {
    w.not_found = sent == kHttpBadStatus && status == 404;
    client.close();
    return kFailed;
  }
  GVector<char> headers;
  if (client.query_headers(headers) != kOk) {
    client.close();
    return kFailed;
  }
  w.verdict = check_headers(headers.data(), headers.size());
  HttpResponse* response = nullptr;
  if (!w.verdict.accepted || client.take_response(&response) != kOk) {
    client.close();
    return kFailed;
  }
  {
    MutexLock lock(&w.mutex);
    w.reading = true;
  }
  const Status read = read_to_end(*response, [&](const uint8_t* bytes, uint32_t n) {
    if (w.body.insert(w.body.size(), n, bytes) != 0) return false;
    return !w.cancel.load(std::memory_order_acquire);
  });
  // Closed here, on the worker's thread.
  delete response;
  MutexLock lock(&w.mutex);
  w.reading = false;
  return read == kOk ? kDone : kFailed;
}

GHttp_win::HeaderVerdict GHttp_win::check_headers(const char* text, uint32_t length) {
  HeaderVerdict verdict;
  bool type_seen = false;
  bool type_ok = false;
  bool zero_length = false;
  const char* end = text ? text + length : text;
  for (const char* line = text; line && line < end;) {
    const char* stop = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    const char* line_end = stop ? stop : end;
    const char* value = nullptr;
    if (!type_seen && header_value(line, line_end, "content-type:", &value)) {
      type_seen = true;
      type_ok = starts_with_lower(value, line_end, "application/x-") ||
                starts_with_lower(value, line_end, "image/jpeg") ||
                starts_with_lower(value, line_end, "application/zip");
    } else if (!verdict.length_declared && header_value(line, line_end, "content-length:", &value)) {
      // The digits up to the first other character; a longer number than
      // 32 bits holds saturates, so it never matches a received size.
      uint64_t n = 0;
      for (; value < line_end && *value >= '0' && *value <= '9'; ++value) {
        n = n * 10 + static_cast<uint64_t>(*value - '0');
        if (n > UINT32_MAX) n = UINT32_MAX;
      }
      verdict.length_declared = true;
      verdict.length = static_cast<uint32_t>(n);
      zero_length = n == 0;
    }
    line = stop ? stop + 1 : end;
  }
  verdict.accepted = type_ok && !zero_length;
  return verdict;
}

void GHttp_win::finish_slot(Connection& c) {
  c.transaction = nullptr;
  SlotWork& w = *c.work;
  MutexLock lock(&w.mutex);
  w.body.clear();
  w.state = kIdle;
}

void GHttp_win::poll() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    Connection& c = m_slots[i];
    SlotWork& w = *c.work;
    uint8_t state;
    {
      MutexLock lock(&w.mutex);
      state = w.state;
    }
    if (state != kDone && state != kFailed) continue;
    // The worker is done with the reply: it goes into the record's sink.
    Transaction* t = c.transaction;
    bool success = state == kDone;
    if (t) {
      t->length = w.verdict.length;
      t->length_declared = w.verdict.length_declared;
      t->rejected = !w.verdict.accepted;
      if (t->sink) {
        if (w.not_found) t->sink->set_reply_status(kNotFoundStatus);
        if (success && !w.body.empty() && t->sink->write(w.body.data(), w.body.size()) != kOk) success = false;
      }
      complete_transaction(record_index(t), success);
    }
    finish_slot(c);
  }
}

void GHttp_win::stop_slot(uint32_t i, bool complete) {
  Connection& c = m_slots[i];
  {
    SlotWork& w = *c.work;
    w.cancel.store(true, std::memory_order_release);
    // Wakes a worker that waits for work, so it sees the stop at once.
    w.event.set();
  }
  if (!c.thread.stop(m_stop_timeout_ms)) {
    // The worker keeps its work and frees it when it ends; the slot goes
    // on with a fresh one.
    std::shared_ptr<SlotWork> fresh(new (std::nothrow) SlotWork);
    if (fresh) c.work = std::move(fresh);
  }
  Transaction* t = c.transaction;
  c.transaction = nullptr;
  if (t && complete) complete_transaction(record_index(t), false);
  finish_slot(c);
  c.work->cancel.store(false, std::memory_order_release);
}

void GHttp_win::cancel_all() {
  for (uint32_t i = 0; i < m_slot_count; ++i) stop_slot(i, true);
}

void GHttp_win::abandon(uint32_t slot) {
  if (slot < m_slot_count) stop_slot(slot, false);
}

bool GHttp_win::any_busy() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    SlotWork& w = *m_slots[i].work;
    MutexLock lock(&w.mutex);
    if (w.reading) return true;
  }
  return false;
}

bool GHttp_win::any_finished() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    SlotWork& w = *m_slots[i].work;
    MutexLock lock(&w.mutex);
    if (w.done) return true;
  }
  return false;
}

void GHttp_win::clear_finished() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    SlotWork& w = *m_slots[i].work;
    MutexLock lock(&w.mutex);
    w.done = false;
  }
}

Status GHttp_win::get_sync(const char* url, GFile* sink) {
  return get_with_temporary_client(url, m_limits, [sink](const uint8_t* bytes, uint32_t n) {
    return !sink || sink->write(bytes, n) == kOk;
  });
}

Status GHttp_win::get_sync_to_buffer(const char* url, GVector<uint8_t>& out) {
  out.clear();
  return get_with_temporary_client(url, m_limits, [&out](const uint8_t* bytes, uint32_t n) {
    return out.insert(out.size(), n, bytes) == 0;
  });
}

}  // namespace zcore
