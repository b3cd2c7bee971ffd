/*
 * Builds the request URLs of the map server and carries each transaction from a free record to its
 * completion, while a subclass does the actual transfer. Service requests enter through
 * start_request with the requester's sink; tile requests pass through queue_tile_request and
 * start_next_tile, which makes the sink itself. A record is taken as long as its sink is set, and
 * a null callback is what marks it as a tile. Finished transfers come back through
 * complete_transaction, which frees the record. The host has to keep calling process, because that
 * polls the transport and moves waiting tiles into free records.
 */
#include "mapdata/online/GHttp.h"

#include <cstring>
#include <new>
#include <optional>

#include "common/time/Clock.h"
#include "common/coding/Encode.h"
#include "common/threads/MutexLock.h"
#include "common/text/PostalCode.h"
#include "common/text/WideFormat.h"
#include "mapdata/cache/GDiskCache.h"
#include "mapdata/container/GMemQNodeFile.h"
#include "mapdata/container/GQNodeRecord.h"
#include "mapdata/container/GQNodeRecordReader.h"

namespace zcore {

namespace {

// The table of these is indexed directly by RequestType, so its rows must stay in the order of
// that enum: kPoiRequest is 3 and picks the fourth row, "poi" and "pi".
struct ServiceName {
  const char* service;
  const char* path;
};

// By request type.
constexpr ServiceName kServices[] = {
    {"map", "qb"}, {"loc", "lc"}, {"route", "rt"}, {"poi", "pi"}, {"ver", "vt"},
};

// Request tags.
enum : uint8_t {
  kTagType = 1,
  kTagShortCode = 2,
  kTagMaximum = 3,
  kTagRouteFlag4 = 4,
  kTagExtra = 8,
  kTagText9 = 9,
  kTagPostalCode = 10,
  kTagText12 = 12,
  kTagText13 = 13,
  kTagNumber = 14,
  kTagText15 = 15,
  kTagQnr = 22,
  kTagVersion0 = 23,
  kTagVersion1 = 24,
  kTagPackageMask = 25,
  kTagVersion2 = 26,
  kTagPenalty = 29,
  kTagRouteStart = 31,
  kTagRouteTarget = 32,
  kTagRouteOptions = 35,
  kTagPoint = 40,
  kTagRadius = 41,
  kTagNameFilter = 42,
  kTagCategory = 43,
  kTagAllCategories = 48,
  kTagValue64 = 64,
  kTagText70 = 70,
  kTagRouteFlag71 = 71,
  kTagClient72 = 72,
  kTagClient73 = 73,
  kTagSearch = 99,
};

// Eight words of 32 bits give one bit to each value a uint8_t package can take, so the shift in
// build_map_request cannot index past the mask.
constexpr uint32_t kMaskWords = 8;

bool has_text(const char16_t* text) { return text && text[0]; }
bool has_text(const char* text) { return text && text[0]; }

void put_text_if(Encode& m, uint8_t tag, const char16_t* text) {
  if (has_text(text)) m.put_wtext(tag, text);
}

uint32_t low_word(uint64_t v) { return static_cast<uint32_t>(v); }
uint32_t high_word(uint64_t v) { return static_cast<uint32_t>(v >> 32); }

// Cut to 32 bits, so the value wraps; only differences between two of these readings are
// meaningful.
uint32_t ticks_now() { return static_cast<uint32_t>(Clock::current().ticks_ms()); }

}  // namespace

GHttp::GHttp(GDiskCache* cache) : m_cache(cache) {
  set_host(kDefaultHost);
  // The log is optional: if the allocation fails, m_log stays null and log_line drops its text.
  m_log = new (std::nothrow) GMemQNodeFile(kTransferLogId, cache, false);
  if (m_log) m_log->add_reference();
  m_initialised = true;
}

GHttp::~GHttp() {
  m_queue.clear();
  // Unfinished replies are dropped, not stored.
  for (uint32_t i = 0; i < kStartRecords; ++i) {
    Transaction& t = m_records[i];
    if (!t.sink) continue;
    // A service request still open here gets no callback, so the sink it brought is closed and
    // deleted directly. A tile's sink was made by this client with a counted reference and is
    // released through discard_sink.
    if (t.callback) {
      t.sink->close();
      delete t.sink;
    } else {
      discard_sink(t.sink);
    }
    t.sink = nullptr;
  }
  // Left open, the log stores itself in the cache root.
  if (m_log) m_log->remove_reference();
  m_log = nullptr;
}

void GHttp::discard_sink(GMemQNodeFile* sink) {
  if (!sink) return;
  // The close has to come first, because releasing the reference may destroy the sink.
  sink->close();
  sink->remove_reference();
}

void GHttp::set_host(const char* name) {
  m_host[0] = '\0';
  if (!name) return;
  std::strncpy(m_host, name, kHostBytes - 1);
  // strncpy writes no NUL when the name fills all 63 characters, so the last byte is set by hand.
  m_host[kHostBytes - 1] = '\0';
}

void GHttp::set_version_fields(uint32_t value0, uint32_t value1, uint32_t value2) {
  m_version0 = value0;
  m_version1 = value1;
  m_version2 = value2;
}

uint32_t GHttp::version_value(uint32_t i) const {
  switch (i) {
    case 0: return m_version0;
    case 1: return m_version1;
    case 2: return m_version2;
    default: return 0;
  }
}

uint32_t GHttp::record_index(const Transaction* t) const {
  // A pointer outside the array answers kRecordCount, an index that complete_transaction turns
  // down.
  if (t < m_records || t >= m_records + kRecordCount) return kRecordCount;
  return static_cast<uint32_t>(t - m_records);
}

bool GHttp::has_active_transaction() const {
  for (const Transaction& t : m_records)
    if (t.sink) return true;
  return false;
}

// --- URLs and requests ---------------------------------------------------

Status GHttp::build_url(char* buffer, uint32_t size, const char* service, const char* path,
                        uint32_t* length) const {
  static constexpr char kScheme[] = "http://";
  const size_t host = std::strlen(m_host);
  // The length is summed before anything is written, so a URL that does not fit leaves an empty
  // string and never a partial one. With the default host, "map" and "qb" need 7 + 21 + 4 + 4 = 36
  // characters, so the buffer must hold at least 37.
  size_t need = sizeof kScheme - 1 + host;
  if (has_text(service)) need += std::strlen(service) + 1;
  if (has_text(path)) need += std::strlen(path) + 2;
  if (length) *length = 0;
  if (!buffer || need >= size) {
    if (buffer && size) buffer[0] = '\0';
    return kUrlTooLong;
  }
  char* out = buffer;
  auto append = [&out](const char* text, size_t n) {
    std::memcpy(out, text, n);
    out += n;
  };
  append(kScheme, sizeof kScheme - 1);
  if (has_text(service)) {
    append(service, std::strlen(service));
    append(".", 1);
  }
  append(m_host, host);
  if (has_text(path)) {
    append("/", 1);
    append(path, std::strlen(path));
    append("?", 1);
  }
  *out = '\0';
  if (length) *length = static_cast<uint32_t>(need);
  return kOk;
}

// The URL of a request type, then a hexadecimal message after it that
// starts with the common header.
class GHttp::RequestWriter {
 public:
  RequestWriter(GHttp& client, char* buffer, uint32_t size, RequestType type) {
    uint32_t n = 0;
    // On failure m_message stays empty, so a builder must check ok() before it calls message() or
    // finish().
    if (client.build_url(buffer, size, kServices[type].service, kServices[type].path, &n) != kOk) return;
    m_capacity = size - n;
    // The message begins on the URL's NUL and overwrites it, which joins the two into one string;
    // the capacity is therefore what remains of the buffer from that position.
    m_message.emplace(buffer + n, m_capacity, Encode::kHex);
    client.write_common_header(*m_message, type);
  }

  bool ok() const { return m_message.has_value(); }
  Encode& message() { return *m_message; }
  // Characters the message may take, its NUL included.
  uint32_t capacity() const { return m_capacity; }
  // Must be the last call on the writer, since the end marker closes the message.
  Status finish() {
    m_message->put_end();
    return kOk;
  }

 private:
  std::optional<Encode> m_message;
  uint32_t m_capacity = 0;
};

void GHttp::write_common_header(Encode& m, uint16_t type) const {
  m.put_u16(kTagType, type);
  if (m_version0) m.put_u32(kTagVersion0, m_version0);
  if (m_version1) m.put_u32(kTagVersion1, m_version1);
  if (m_version2) m.put_u32(kTagVersion2, m_version2);
  m.put_u32(kTagClient72, m_client72);
  m.put_u32(kTagClient73, m_client73);
  // The value travels as two words, low one first: 0x0000000500000007 is passed as 7 and then 5.
  if (m_extra) m.put_u64(kTagExtra, low_word(m_extra), high_word(m_extra));
}

Status GHttp::build_map_request(char* buffer, uint32_t size, uint32_t qnr, uint8_t package) {
  // Cleared before the writer exists, because its constructor already writes the header. A value
  // left by an earlier point-of-interest request would otherwise go out with the tile request.
  m_extra = 0;
  RequestWriter w(*this, buffer, size, kMapTileRequest);
  if (!w.ok()) return kUrlTooLong;
  uint32_t mask[kMaskWords] = {};
  if (package == kAllPackages) {
    // Packages 0 to 72 and 75 to 95: never 73, 74 or 96 and above.
    mask[0] = 0xFFFFFFFFu;
    mask[1] = 0xFFFFFFFFu;
    mask[2] = 0xFFFFF9FFu;
  } else {
    // The upper three bits of the package choose the word and the lower five the bit: package 40
    // sets bit 8 of mask[1].
    mask[package >> 5] = 1u << (package & 31);
  }
  w.message().put_u32(kTagQnr, qnr);
  w.message().put_words(kTagPackageMask, mask, kMaskWords);
  return w.finish();
}

Status GHttp::build_poi_request(char* buffer, uint32_t size, uint32_t maximum, PackedGeoCoordinate centre,
                                uint32_t radius, const uint16_t* categories, uint32_t category_count,
                                uint32_t value64, const char16_t* name_filter, uint64_t extra,
                                const char* short_code) {
  // Has to be set before the writer is constructed, as the header carries it. It stays in force
  // for later location, route and version requests until the next tile or point-of-interest
  // request replaces it.
  m_extra = extra;
  RequestWriter w(*this, buffer, size, kPoiRequest);
  if (!w.ok()) return kUrlTooLong;
  Encode& m = w.message();
  m.put_flag(kTagSearch, 1);
  if (maximum) m.put_u32(kTagMaximum, maximum);
  m.put_u64(kTagPoint, centre.x, centre.y);
  m.put_u32(kTagValue64, value64);
  if (radius) m.put_u32(kTagRadius, radius);
  // A null or empty list asks for all categories with a single flag; otherwise each category
  // becomes a field of its own under the same tag, so three categories give three fields.
  if (!categories || category_count == 0) {
    m.put_flag(kTagAllCategories, 1);
  } else {
    for (uint32_t i = 0; i < category_count; ++i) m.put_u16(kTagCategory, categories[i]);
  }
  put_text_if(m, kTagNameFilter, name_filter);
  if (has_text(short_code)) m.put_text(kTagShortCode, short_code);
  return w.finish();
}

Status GHttp::build_address_request(char* buffer, uint32_t size, uint32_t maximum, const char16_t* text9,
                                    const char16_t* text70, const char16_t* postal_or_12,
                                    const char16_t* text13, uint32_t number) {
  RequestWriter w(*this, buffer, size, kLocationRequest);
  if (!w.ok()) return kUrlTooLong;
  Encode& m = w.message();
  m.put_flag(kTagSearch, 1);
  m.put_u32(kTagMaximum, maximum);
  put_text_if(m, kTagText9, text9);
  put_text_if(m, kTagText70, text70);
  if (has_text(postal_or_12))
    m.put_wtext(is_postal_code(postal_or_12, nullptr) ? kTagPostalCode : kTagText12, postal_or_12);
  put_text_if(m, kTagText13, text13);
  if (number != 0xFFFFFFFFu) {
    char digits[16];
    // The number is sent as signed decimal text, so 0xFFFFFFFE would go out as "-2"; only
    // 0xFFFFFFFF means no number.
    narrow_format(digits, sizeof digits, "%d", static_cast<int32_t>(number));
    m.put_text(kTagNumber, digits);
  }
  return w.finish();
}

Status GHttp::build_location_request(char* buffer, uint32_t size, uint32_t maximum, const char16_t* text15,
                                     const char16_t* text9, const char16_t* text12,
                                     const PackedGeoCoordinate* point) {
  // Checked before the writer is made, so this refusal leaves the buffer untouched.
  if (point && (has_text(text9) || has_text(text12))) return kPointWithText;
  RequestWriter w(*this, buffer, size, kLocationRequest);
  if (!w.ok()) return kUrlTooLong;
  Encode& m = w.message();
  m.put_flag(kTagSearch, 1);
  m.put_u32(kTagMaximum, maximum);
  put_text_if(m, kTagText15, text15);
  put_text_if(m, kTagText9, text9);
  put_text_if(m, kTagText12, text12);
  if (point) m.put_u64(kTagPoint, point->x, point->y);
  return w.finish();
}

Status GHttp::build_route_request(char* buffer, uint32_t size, uint32_t start_latitude,
                                  uint32_t start_longitude, uint32_t target_latitude,
                                  uint32_t target_longitude, uint32_t options, const uint32_t* element_ids,
                                  uint32_t element_count, bool flag) {
  RequestWriter w(*this, buffer, size, kRouteRequest);
  if (!w.ok()) return kUrlTooLong;
  Encode& m = w.message();
  m.put_flag(kTagSearch, 1);
  m.put_u64(kTagRouteStart, start_latitude, start_longitude);
  m.put_u64(kTagRouteTarget, target_latitude, target_longitude);
  m.put_u32(kTagRouteOptions, options);
  m.put_flag(kTagRouteFlag4, 1);
  m.put_flag(kTagRouteFlag71, flag ? 1 : 0);
  // A null list counts as empty whatever count came with it, so the loop below never reads through
  // it.
  if (!element_ids) element_count = 0;
  if (element_count > kMaxPenaltyElements) element_count = kMaxPenaltyElements;
  // An id is (index word, qnr); the field carries the qnr first. A penalty
  // that would leave no room for the end marker (and the text's NUL) is not
  // written, so every request ends with its marker.
  const uint32_t unit = m.is_hex() ? 2 : 1;
  // In hexadecimal a penalty takes 2 * (3 + 8) = 22 characters and the end marker with the NUL 2 *
  // 3 + 1 = 7, so another id is written only while at least 29 characters are left.
  const uint32_t penalty = unit * (3 + 8), end = unit * 3 + (m.is_hex() ? 1 : 0);
  for (uint32_t i = 0; i < element_count && m.size() + penalty + end <= w.capacity(); ++i)
    m.put_u64(kTagPenalty, element_ids[2 * i + 1], element_ids[2 * i]);
  return w.finish();
}

Status GHttp::build_version_request(char* buffer, uint32_t size) {
  RequestWriter w(*this, buffer, size, kVersionRequest);
  if (!w.ok()) return kUrlTooLong;
  return w.finish();
}

// --- Transactions ------------------------------------------------------------

Status GHttp::start_request(const char* url, GMemQNodeFile* sink, GHttpCallback callback, void* context) {
  Transaction* t = nullptr;
  Status refused = kOk;
  {
    // The record is chosen and taken under the lock; the start and any
    // refusal (with its callback) come after it.
    MutexLock lock(&m_queue_mutex);
    for (uint32_t i = 0; i < kStartRecords && !t; ++i)
      if (!m_records[i].sink) t = &m_records[i];
    if (!t) {
      refused = kAllBusy;
    } else if (!sink || !url || std::strlen(url) >= kUrlBytes) {
      // A record without a sink counts as free, and a cut URL would ask
      // for something else: neither is started.
      refused = kRefused;
    } else {
      std::strcpy(t->url, url);
      // Setting the sink is what takes the record. The remaining fields are reset here because
      // free_record leaves the length, the header flags and the start time of the previous
      // transfer in place.
      t->sink = sink;
      t->callback = callback;
      t->context = context;
      t->qnr = 0;
      t->length = 0;
      t->length_declared = false;
      t->rejected = false;
      t->sink_kind = 0;
      t->completing = false;
      t->start_ticks = ticks_now();
    }
  }
  if (refused != kOk) {
    // Even a refused request reports to its callback, with the sink as it was passed in, so the
    // requester can dispose of it in the same place as after a transfer.
    if (callback) callback(context, false, sink);
    return refused;
  }
  return start(record_index(t), t);
}

void GHttp::cancel_requests(void* context) {
  if (!context) return;
  for (uint32_t i = 0; i < kStartRecords; ++i) {
    Transaction& t = m_records[i];
    // A record in its callback is being completed already.
    if (!t.sink || !t.callback || t.context != context || t.completing) continue;
    // The transfer is ended before the record is freed; the other way round, a new request could
    // take the record while slot i was still busy with the old one.
    abandon(i);
    MutexLock lock(&m_queue_mutex);
    free_record(t);
  }
}

Status GHttp::queue_tile_request(uint32_t qnr, uint8_t package) {
  if (!m_cache) return kNotYetAvailable;
  {
    MutexLock lock(&m_queue_mutex);
    // The download state doubles as the guard against duplicates: a qnr that already has one,
    // whether waiting, in flight or marked failed, is not queued again. If the push fails the
    // state is taken back, or the tile would look requested for good.
    if (!m_cache->find_state(qnr, QblockEntry::kNodeFile) &&
        m_cache->add_state(qnr, kNotYetAvailable, 0) == kOk) {
      if (m_queue.push_back(TileRequest{qnr, package}) != kOk)
        m_cache->remove_state(qnr, QblockEntry::kNodeFile);
      // Only the newest wait; a dropped tile is asked for again later.
      while (m_queue.size() > kMaxQueuedTiles) {
        m_cache->remove_state(m_queue.front().qnr, QblockEntry::kNodeFile);
        m_queue.pop_front();
      }
    }
  }
  // Called after the block above has released the mutex, because start_next_tile locks it itself.
  start_next_tile();
  return kNotYetAvailable;
}

void GHttp::start_next_tile() {
  uint32_t index = kStartRecords;
  TileRequest next{};
  {
    MutexLock lock(&m_queue_mutex);
    if (m_queue.empty() || !m_cache) return;
    for (uint32_t i = 0; i < kStartRecords; ++i) {
      if (!m_records[i].sink) {
        index = i;
        break;
      }
    }
    // With no free record the request stays at the front of the queue, and a later call of process
    // tries again.
    if (index == kStartRecords) return;
    next = m_queue.front();
    m_queue.pop_front();

    GMemQNodeFile* sink = new (std::nothrow) GMemQNodeFile(next.qnr, m_cache, true);
    if (!sink) {
      m_cache->remove_state(next.qnr, QblockEntry::kNodeFile);
      return;
    }
    sink->add_reference();
    Transaction& t = m_records[index];
    // The record is claimed while the mutex is still held, so no other start can choose it between
    // the search and the transfer.
    t.sink = sink;
    t.qnr = next.qnr;
    t.package = next.package;
    t.sink_kind = 0;
    t.callback = nullptr;
    t.context = nullptr;
    t.length = 0;
    t.length_declared = false;
    t.rejected = false;
    t.completing = false;
  }
  Transaction& t = m_records[index];
  if (build_map_request(t.url, kUrlBytes, next.qnr, next.package) != kOk) {
    // The record already holds a sink and the cache a download state, so a failed build goes
    // through the normal completion, which releases both.
    complete_transaction(index, false);
    return;
  }
  t.start_ticks = ticks_now();
  // A start that fails completes and frees the record before it returns, so the log line below
  // uses local copies of the ticks and the qnr.
  const uint32_t ticks = t.start_ticks;
  start(index, &t);
  char line[64];
  log_line(line, narrow_format(line, sizeof line, "Requesting Qnr: %lx, %u\n", next.qnr, ticks), sizeof line);
}

void GHttp::process() {
  bool in_flight = false;
  // Records inside their callback are left out, so a callback that calls process does not cause a
  // poll on account of its own finished transfer.
  for (const Transaction& t : m_records)
    if (t.sink && !t.completing) in_flight = true;
  if (in_flight) poll();
  start_next_tile();
}

// Clearing the sink is what makes the record available. The sink itself is not released here; by
// this point it belongs to the requester or has been dealt with by complete_tile.
void GHttp::free_record(Transaction& t) {
  t.sink = nullptr;
  t.package = kAllPackages;
  t.callback = nullptr;
  t.context = nullptr;
  t.qnr = 0;
  t.completing = false;
}

Status GHttp::complete_transaction(uint32_t index, bool success) {
  if (index >= kRecordCount) return 1;
  Transaction& t = m_records[index];
  // Stops a second completion of the same record, for instance when its callback cancels all
  // transfers, so the callback runs once and the bytes are counted once.
  if (t.completing) return kOk;
  t.completing = true;
  if (!t.sink) {
    t.completing = false;
    return 1;
  }
  uint32_t size = 0;
  t.sink->size(&size);
  m_bytes_received += size;
  ++m_completed;

  if (t.callback) {
    // An empty body counts as a failure here even if the transport reported success.
    const bool ok = success && !t.rejected && size != 0;
    t.callback(t.context, ok, t.sink);
    // Freed only after the callback, so a request started inside it takes another record. The sink
    // is not touched again, since the requester may have deleted it by now.
    free_record(t);
    return kOk;
  }

  Status result = kOk;
  complete_tile(t, success, &result);
  // The unsigned subtraction stays right when the tick counter wraps: a start at 0xFFFFFFFB and an
  // end at 5 give 10.
  const int32_t elapsed = static_cast<int32_t>(ticks_now() - t.start_ticks);
  // Copied before free_record sets the record's qnr to 0, because the log line still needs it.
  const uint32_t qnr = t.qnr;
  free_record(t);
  char line[80];
  log_line(line, narrow_format(line, sizeof line, "Complete Req Qnr: %lx, %d, trans: %d\n\n", qnr, elapsed,
                               success ? 1 : 0),
           sizeof line);
  return result;
}

void GHttp::complete_tile(Transaction& t, bool success, Status* result) {
  uint32_t size = 0;
  t.sink->size(&size);
  // Without a declared length the transport's end of body is the measure:
  // the worker reports success only for a body received to its end.
  const bool good = success && !t.rejected && size > 1 && (!t.length_declared || t.length == size);
  if (!m_cache) {
    discard_sink(t.sink);
    return;
  }
  // A transfer failure only removes the download state and is not counted as unparsable, so a poor
  // connection cannot get a tile marked failed.
  if (!good) {
    // Asked for again on the next lookup.
    m_cache->remove_state(t.qnr, QblockEntry::kNodeFile);
    discard_sink(t.sink);
    return;
  }
  GQNodeRecord* node = nullptr;
  Status s = GQNodeRecordReader::read_record(m_cache->memory_counter(), t.sink, 0, t.qnr, &node);
  if (s == kOk) {
    s = m_cache->add_record(t.qnr, GDiskCache::kOnlineSource, node);
    // The cache takes the node over only when add_record succeeds; until then it has to be deleted
    // here.
    if (s != kOk) delete node;
  }
  if (s == kOk) {
    // The record keeps the reply alive and stores it when it is dropped.
    t.sink->remove_reference();
    forget_unparsable(t.qnr);
  } else {
    discard_sink(t.sink);
    *result = kAbsentNode;
    // Deleting a counted sink forgets its download state, so the next
    // lookup asks again; the last reply allowed marks the qnr failed.
    if (s == kOutOfMemory || !count_unparsable(t.qnr)) {
      m_cache->remove_state(t.qnr, QblockEntry::kNodeFile);
      return;
    }
  }
  QblockEntry* state = m_cache->find_state(t.qnr, QblockEntry::kNodeFile);
  if (state) {
    state->status = *result;
    if (*result == kOk) state->bytes = size;
  } else if (*result != kOk) {
    m_cache->add_state(t.qnr, *result, 0);
  }
}

bool GHttp::count_unparsable(uint32_t qnr) {
  for (UnparsableTile& u : m_unparsable) {
    // With a limit of 3 the first reply makes an entry and answers false, the second answers false
    // and the third true. The entry stays, so a further bad reply would answer true as well.
    if (u.qnr == qnr) return ++u.replies >= kMaxUnparsableReplies;
  }
  // Without room to count, the reply counts as the last one.
  if (m_unparsable.push_back(UnparsableTile{qnr, 1}) != kOk) return true;
  return kMaxUnparsableReplies <= 1;
}

void GHttp::forget_unparsable(uint32_t qnr) {
  for (UnparsableTile& u : m_unparsable) {
    if (u.qnr == qnr) {
      // The loop must end here, because erasing changes the vector it is walking over.
      m_unparsable.erase_at(&u);
      return;
    }
  }
}

void GHttp::log_line(const char* text, uint32_t length, uint32_t capacity) {
  // length is what the whole line would have needed: 70 characters formatted into a buffer of 64
  // write 63, which leaves out the NUL.
  if (!m_log || capacity == 0) return;
  // A cut line keeps what fitted.
  m_log->write(text, length < capacity ? length : capacity - 1);
}

}  // namespace zcore
