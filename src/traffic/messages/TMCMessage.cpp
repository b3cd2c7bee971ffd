/*
 * Keeps each message's plain fields by value and its body behind two heap blocks, the body and its
 * use count. m_body and m_count are both set or both null, and several messages may point at the
 * same pair. Copying and assignment raise the count, release_body lowers it and frees both blocks
 * at zero, and set_body gives this message a pair of its own. New state is acquired before old
 * state is let go, so a failed allocation or a self-assignment cannot lose the body.
 */
#include "traffic/messages/TMCMessage.h"

#include <new>

#include "common/memory/Mem.h"
#include "common/time/CalendarTime.h"

namespace zcore {
namespace {

// What a message without body reads as.
const TMCMessageBody& empty_body() {
  // Static, so the reference handed out by body() outlives the call.
  static const TMCMessageBody body;
  return body;
}

// A body on the engine's heap, so allocation failures reach it; null when
// memory runs out or the copy fails.
TMCMessageBody* new_body(const TMCMessageBody* copy_of) {
  TMCMessageBody* body = nullptr;
  if (mem_alloc(sizeof(TMCMessageBody), &body) != kOk) return nullptr;
  // The block is raw memory: the vectors must be constructed before copy_from touches them, which
  // is why delete_body runs the destructor by hand before freeing.
  new (body) TMCMessageBody();
  if (copy_of && !body->copy_from(*copy_of)) {
    body->~TMCMessageBody();
    // The null result on this path relies on mem_free resetting the pointer whose address it gets.
    mem_free(&body);
  }
  return body;
}

void delete_body(TMCMessageBody* body) {
  body->~TMCMessageBody();
  mem_free(&body);
}

uint32_t* new_count() {
  uint32_t* count = nullptr;
  if (mem_alloc(sizeof(uint32_t), &count) != kOk) return nullptr;
  *count = 1;
  return count;
}

}  // namespace

uint32_t tmc_now() { return seconds_since_1970(false); }

TMCMessage::TMCMessage() { take_fresh_body(); }

TMCMessage::TMCMessage(const TMCMessage& other)
    : further_events(other.further_events),
      event_code(other.event_code),
      location_code(other.location_code),
      direction(other.direction),
      extent(other.extent),
      aux_flag(other.aux_flag),
      quantifier(other.quantifier),
      start_time(other.start_time),
      stop_time(other.stop_time),
      valid_from(other.valid_from),
      valid_until(other.valid_until),
      message_key(other.message_key) {
  share_body_of(other);
}

TMCMessage& TMCMessage::operator=(const TMCMessage& other) {
  // Raise the other's count before dropping ours: with a shared body (or
  // self-assignment) the body never reaches 0 on the way.
  TMCMessageBody* body = other.m_body;
  uint32_t* count = other.m_count;
  if (count) ++*count;
  // Self-assignment with a count of 1 goes 1, 2, 1, so the body survives this call.
  release_body();
  m_body = body;
  m_count = count;
  further_events = other.further_events;
  event_code = other.event_code;
  location_code = other.location_code;
  direction = other.direction;
  extent = other.extent;
  aux_flag = other.aux_flag;
  quantifier = other.quantifier;
  start_time = other.start_time;
  stop_time = other.stop_time;
  valid_from = other.valid_from;
  valid_until = other.valid_until;
  message_key = other.message_key;
  return *this;
}

TMCMessage::~TMCMessage() { release_body(); }

// The temporary's body starts at count 1, the assignment makes it 2, and the temporary's
// destructor brings it back to 1.
void TMCMessage::clear() { *this = TMCMessage(); }

TMCMessage TMCMessage::at_location(uint8_t country, uint16_t table, uint16_t location, uint8_t direction,
                                   uint8_t extent) {
  TMCMessage m;
  TMCMessageBody body;
  body.country_code = country;
  body.table_number = table;
  m.set_body(body);
  m.location_code = location;
  m.direction = direction;
  m.extent = extent;
  return m;
}

// Overwrites both pointers without releasing them, so it may run only on a message that holds no
// body, as in the constructor.
bool TMCMessage::take_fresh_body() {
  TMCMessageBody* body = new_body(nullptr);
  if (!body) return false;
  uint32_t* count = new_count();
  if (!count) {
    delete_body(body);
    return false;
  }
  m_body = body;
  m_count = count;
  return true;
}

void TMCMessage::share_body_of(const TMCMessage& other) {
  if (!other.m_count) return;
  ++*other.m_count;
  m_body = other.m_body;
  m_count = other.m_count;
}

void TMCMessage::release_body() {
  // With three sharers the count drops to 2 and nothing is freed; the last one frees body and
  // count.
  if (m_count && --*m_count == 0) {
    delete_body(m_body);
    mem_free(&m_count);
  }
  m_body = nullptr;
  m_count = nullptr;
}

const TMCMessageBody& TMCMessage::body() const { return m_body ? *m_body : empty_body(); }

bool TMCMessage::needs_resolution() const { return body().element_ids.empty(); }

bool TMCMessage::wants_resolution() const { return body().names.empty() || body().element_ids.empty(); }

int32_t TMCMessage::set_body(const TMCMessageBody& source) {
  // Both allocations first: on failure the previous body stays.
  TMCMessageBody* body = new_body(&source);
  if (!body) return -1;
  uint32_t* count = new_count();
  if (!count) {
    delete_body(body);
    return -1;
  }
  // The source was copied above, so it may be this message's own body, which this call can
  // destroy.
  release_body();
  m_body = body;
  m_count = count;
  return 0;
}

// Times, extent, quantifier and further events are not compared, so two messages that differ only
// there are equal.
bool TMCMessage::operator==(const TMCMessage& other) const {
  return event_code == other.event_code && location_code == other.location_code &&
         direction == other.direction && message_key == other.message_key &&
         get_table_number() == other.get_table_number();
}

bool TMCMessage::is_current_at(uint32_t now) const {
  if (valid_from == 0 || valid_until == 0) return false;
  // With valid_from 100, a start_time of 80 opens the window at 80, while 120 or 0 leaves it at
  // 100. At 90 the first case is current but has not started.
  const uint32_t start = start_time != 0 && start_time <= valid_from ? start_time : valid_from;
  const uint32_t end = stop_time != 0 && stop_time <= valid_until ? stop_time : valid_until;
  return start <= now && now <= end;
}

bool TMCMessage::has_started_at(uint32_t now) const { return is_current_at(now) && now >= valid_from; }

bool TMCMessage::is_current() const { return is_current_at(tmc_now()); }

bool TMCMessage::has_started() const { return has_started_at(tmc_now()); }

}  // namespace zcore
