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
Status get_with_temporary_client(const char* url, uint32_t timeout_ms, Write&& write) {
  HttpClient client("");
  client.set_timeout_ms(timeout_ms);
  uint32_t status = 0;
  HttpResponse* response = nullptr;
  if (client.open() != kOk || client.get(url, &status) != kOk || client.take_response(&response) != kOk)
    return 1;
  const Status result = read_to_end(*response, write);
  delete response;
  return result;
}

}  // namespace

GHttp_win::GHttp_win(uint32_t slot_count, GDiskCache* cache) : GHttp(cache) {
  m_slots.reset(new (std::nothrow) Connection[slot_count]);
  if (!m_slots) return;
  m_slot_count = slot_count;
  for (uint32_t i = 0; i < m_slot_count; ++i) m_slots[i].client.set_cancel_flag(&m_slots[i].cancel);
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

void GHttp_win::set_timeout_ms(uint32_t ms) {
  m_timeout_ms = ms;
}

uint8_t GHttp_win::slot_state(uint32_t i) {
  if (i >= m_slot_count) return kIdle;
  MutexLock lock(&m_slots[i].mutex);
  return m_slots[i].state;
}

Status GHttp_win::start(uint32_t slot, Transaction* t) {
  auto refuse = [&] {
    if (t) complete_transaction(record_index(t), false);
    return kRefused;
  };
  if (!t || slot >= m_slot_count) return refuse();
  // A record that a slot carries is not started twice; its transfer goes on.
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    MutexLock lock(&m_slots[i].mutex);
    if (m_slots[i].transaction == t) return kRefused;
  }
  Connection& c = m_slots[slot];
  {
    MutexLock lock(&c.mutex);
    if (c.state != kIdle) return refuse();
  }
  if (!c.thread.is_running()) {
    c.thread.start(worker_pass, &c, false);
    // Without a worker the transfer would wait for ever.
    if (!c.thread.is_running()) return refuse();
  }
  {
    MutexLock lock(&c.mutex);
    std::memcpy(c.url, t->url, kUrlBytes);
    c.url[kUrlBytes - 1] = '\0';
    c.timeout_ms = m_timeout_ms;
    c.state = kQueued;
    c.transaction = t;
  }
  c.event.set();
  return kOk;
}

void GHttp_win::worker_pass(void* slot) {
  Connection& c = *static_cast<Connection*>(slot);
  if (c.event.wait(kWorkerWaitMs) != kWaitSignalled) return;
  Transaction* t = nullptr;
  uint32_t timeout = 0;
  {
    MutexLock lock(&c.mutex);
    if (c.state == kQueued) {
      t = c.transaction;
      timeout = c.timeout_ms;
    }
  }
  if (!t) {
    sleep_ms(1);
    return;
  }
  // The host leaves the URL, the record's reply fields and the sink alone
  // while the slot is queued.
  c.client.set_timeout_ms(timeout);
  const uint8_t result = transfer(c, c.url, t);
  MutexLock lock(&c.mutex);
  c.state = result;
  if (result == kDone) c.done = true;
}

uint8_t GHttp_win::transfer(Connection& c, const char* url, Transaction* t) {
  if (c.client.open() != kOk) return kFailed;
  uint32_t status = 0;
  if (c.client.get(url, &status) != kOk) {
    if (status == 404 && t->sink) t->sink->set_reply_status(kNotFoundStatus);
    return kFailed;
  }
  GVector<char> headers;
  if (c.client.query_headers(headers) != kOk) return kFailed;
  const HeaderVerdict verdict = check_headers(headers.data(), headers.size());
  t->length = verdict.length;
  t->length_declared = verdict.length_declared;
  t->rejected = !verdict.accepted;
  if (!verdict.accepted) return kFailed;

  HttpResponse* response = nullptr;
  if (c.client.take_response(&response) != kOk) return kFailed;
  {
    MutexLock lock(&c.mutex);
    c.response = response;
  }
  GMemQNodeFile* sink = t->sink;
  const Status read = read_to_end(*response, [&](const uint8_t* bytes, uint32_t n) {
    if (sink && sink->write(bytes, n) != kOk) return false;
    return !c.cancel.load(std::memory_order_acquire);
  });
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
  MutexLock lock(&c.mutex);
  delete c.response;
  c.response = nullptr;
  c.transaction = nullptr;
  c.state = kIdle;
}

void GHttp_win::poll() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    Connection& c = m_slots[i];
    uint8_t state;
    Transaction* t;
    {
      MutexLock lock(&c.mutex);
      state = c.state;
      t = c.transaction;
    }
    if (state != kDone && state != kFailed) continue;
    if (t) complete_transaction(record_index(t), state == kDone);
    finish_slot(c);
  }
}

void GHttp_win::cancel_all() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    Connection& c = m_slots[i];
    c.cancel.store(true, std::memory_order_release);
    // Wakes a worker that waits for work, so it sees the stop at once.
    c.event.set();
    c.thread.stop(kStopTimeoutMs);
    Transaction* t;
    {
      MutexLock lock(&c.mutex);
      t = c.transaction;
    }
    if (t) complete_transaction(record_index(t), false);
    finish_slot(c);
    c.cancel.store(false, std::memory_order_release);
  }
}

bool GHttp_win::any_busy() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    MutexLock lock(&m_slots[i].mutex);
    if (m_slots[i].response) return true;
  }
  return false;
}

bool GHttp_win::any_finished() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    MutexLock lock(&m_slots[i].mutex);
    if (m_slots[i].done) return true;
  }
  return false;
}

void GHttp_win::clear_finished() {
  for (uint32_t i = 0; i < m_slot_count; ++i) {
    MutexLock lock(&m_slots[i].mutex);
    m_slots[i].done = false;
  }
}

Status GHttp_win::get_sync(const char* url, GFile* sink) {
  return get_with_temporary_client(url, m_timeout_ms, [sink](const uint8_t* bytes, uint32_t n) {
    return !sink || sink->write(bytes, n) == kOk;
  });
}

Status GHttp_win::get_sync_to_buffer(const char* url, GVector<uint8_t>& out) {
  out.clear();
  return get_with_temporary_client(url, m_timeout_ms, [&out](const uint8_t* bytes, uint32_t n) {
    return out.insert(out.size(), n, bytes) == 0;
  });
}

}  // namespace zcore
