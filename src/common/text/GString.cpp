#include "common/text/GString.h"

#include <cstring>

#include "common/memory/Mem.h"
#include "common/text/TextEncoding.h"
#include "common/text/WideString.h"

namespace zcore {
namespace {

using Value = GString::StringValue;

// Gives a body a buffer of `units` units (the terminator included), or
// leaves it without buffer when the size is absurd or memory is missing.
bool allocate_units(Value& body, uint64_t units) {
  if (units > UINT32_MAX) return false;
  if (mem_alloc(static_cast<size_t>(units) * sizeof(char16_t), &body.data) != kOk) return false;
  body.capacity = static_cast<uint32_t>(units);
  return true;
}

void install(RCPtr<Value>& slot, Value* body) { slot = RCPtr<Value>(body); }

// A body the string alone owns: a missing value becomes an empty body
// without buffer, a shared one is replaced by a copy of its text. Null when
// that copy cannot be allocated; the string then still shares its value.
Value* make_private(RCPtr<Value>& slot) {
  if (!slot) {
    install(slot, new Value);
  } else if (slot->is_shared()) {
    Value* copy = new Value(*slot);
    if (slot->data && !copy->data) {
      delete copy;
      return nullptr;
    }
    install(slot, copy);
  }
  return slot.get();
}

// A private body that has a buffer (an empty text when it had none); null
// when either cannot be allocated.
Value* private_with_buffer(RCPtr<Value>& slot) {
  Value* body = make_private(slot);
  if (!body) return nullptr;
  if (!body->data) {
    if (!allocate_units(*body, 1)) return nullptr;
    body->data[0] = 0;
  }
  return body;
}

// An own empty value of capacity 1. The old text need not be copied, so a
// missing or shared value is replaced by a fresh body.
void set_empty_value(RCPtr<Value>& slot) {
  if (!slot || slot->is_shared()) install(slot, new Value);
  Value& body = *slot;
  if (!body.data) {
    if (!allocate_units(body, 1)) return;
  } else if (mem_realloc(sizeof(char16_t), &body.data) == kOk) {
    body.capacity = 1;
  }
  // A failed shrink keeps the old (larger) buffer; it holds the empty text.
  body.data[0] = 0;
}

}  // namespace

GString::StringValue::StringValue(const char16_t* text, uint32_t n) {
  if (!text) n = 0;
  if (!allocate_units(*this, static_cast<uint64_t>(n) + 1)) return;
  if (n) std::memcpy(data, text, static_cast<size_t>(n) * sizeof(char16_t));
  data[n] = 0;
}

GString::StringValue::StringValue(const StringValue& other) : RCObject(other) {
  if (!other.data) return;
  const uint32_t n = wide_length(other.data);
  if (!allocate_units(*this, static_cast<uint64_t>(n) + 1)) return;
  std::memcpy(data, other.data, (static_cast<size_t>(n) + 1) * sizeof(char16_t));
}

GString::StringValue::~StringValue() { mem_free(&data); }

GString::GString(const char16_t* text) {
  if (text) take_new_body(new StringValue(text, wide_length(text)));
}

GString::GString(const char* text) {
  if (!text) return;
  StringValue* body = new StringValue;
  uint32_t bytes = 0;
  if (toWide(nullptr, text, kEncodingLatin1, &bytes) == kOk && allocate_units(*body, bytes / 2))
    toWide(body->data, text, kEncodingLatin1, nullptr);
  take_new_body(body);
}

GString::GString(const char16_t* buffer, uint32_t n) { take_new_body(new StringValue(buffer, n)); }

GString& GString::operator=(const char16_t* text) {
  // The copy is made before the old value goes, so text may point into it.
  if (text)
    take_new_body(new StringValue(text, wide_length(text)));
  else
    clear();
  return *this;
}

void GString::take_new_body(StringValue* body) { install(m_value, body); }

void GString::clear() { m_value = RCPtr<StringValue>(); }

uint32_t GString::length() const { return m_value && m_value->data ? wide_length(m_value->data) : 0; }

const char16_t* GString::c_str() const {
  if (!m_value || !m_value->data) set_empty_value(m_value);
  return m_value->data ? m_value->data : u"";
}

const char16_t* GString::data() const { return m_value ? m_value->data : nullptr; }

bool GString::equals(const char16_t* text) const {
  const char16_t* own = data();
  if (!own || !text) return false;
  return text == own || wide_compare(own, text) == 0;
}

GString GString::substr(uint32_t start, uint32_t count) const {
  const char16_t* own = data();
  if (!own) return *this;
  const uint32_t n = wide_length(own);
  if (start > n) start = n;
  if (count > n - start) count = n - start;
  return GString(own + start, count);
}

void GString::set_empty() { set_empty_value(m_value); }

void GString::append(const char16_t* text) {
  if (!text) return;
  StringValue* body = make_private(m_value);
  if (!body) return;
  const uint32_t old = body->data ? wide_length(body->data) : 0;
  const uint32_t added = wide_length(text);
  const uint64_t need = static_cast<uint64_t>(old) + added + 1;
  if (need > UINT32_MAX) return;
  if (need > body->capacity) {
    // The text may be part of this buffer, which the reallocation moves.
    const bool inside = body->data && text >= body->data && text < body->data + body->capacity;
    const size_t offset = inside ? static_cast<size_t>(text - body->data) : 0;
    if (mem_realloc(static_cast<size_t>(need) * sizeof(char16_t), &body->data) != kOk) return;
    body->capacity = static_cast<uint32_t>(need);
    if (inside) text = body->data + offset;
  }
  std::memmove(body->data + old, text, (static_cast<size_t>(added) + 1) * sizeof(char16_t));
}

void GString::append(const GString& other) {
  const char16_t* text = other.data();
  append(text ? text : u"");
}

void GString::append(char16_t c) {
  const char16_t unit[2] = {c, 0};
  append(unit);
}

int32_t GString::vformat(const char16_t* fmt, const FormatArg* args, uint32_t count) {
  char16_t buffer[kFormatUnits];
  const uint32_t n = wide_vformat(buffer, kFormatUnits, fmt, args, count);
  *this = buffer;
  if (!data() || n >= kFormatUnits) return -1;
  return static_cast<int32_t>(n);
}

char16_t* GString::get_buffer() {
  StringValue* body = private_with_buffer(m_value);
  if (!body) return nullptr;
  body->mark_unshareable();
  return body->data;
}

void GString::attach(char16_t* buffer) {
  StringValue* body = new StringValue;
  body->data = buffer;
  body->capacity = buffer ? wide_length(buffer) + 1 : 0;
  take_new_body(body);
  // Marked only now: the pointer above had to take its reference first.
  m_value->mark_unshareable();
}

char16_t* GString::take_buffer() {
  StringValue* body = private_with_buffer(m_value);
  if (!body) return nullptr;
  char16_t* text = body->data;
  body->data = nullptr;
  body->capacity = 0;
  return text;
}

Status GString::copy_narrow(GVector<char>& out) const {
  constexpr Status kFailed = kTextMalformed;
  const char16_t* text = data();
  if (!text) text = u"";
  uint32_t bytes = 0;
  if (fromWide(text, nullptr, kEncodingLatin1, &bytes) != kOk) return kFailed;
  if (out.capacity() < bytes && out.reserve(bytes) != 0) return kFailed;
  if (out.resize(bytes) != 0) return kFailed;
  if (fromWide(text, out.data(), kEncodingLatin1, nullptr) != kOk) return kFailed;
  return kOk;
}

const char* GString::to_narrow() const {
  // One buffer per thread: a pointer stays valid until the same thread
  // asks again, whatever other threads do.
  thread_local GVector<char> buffer;
  buffer.clear();
  if (copy_narrow(buffer) != kOk) buffer.clear();
  return buffer.data();
}

NarrowCopy GString::narrow_copy(const char16_t* text) {
  NarrowCopy copy;
  if (!text) return copy;
  uint32_t bytes = 0;
  if (fromWide(text, nullptr, kEncodingLatin1, &bytes) != kOk) return copy;
  copy.m_text = static_cast<char*>(std::malloc(bytes));
  if (copy.m_text) fromWide(text, copy.m_text, kEncodingLatin1, nullptr);
  return copy;
}

GString operator+(const GString& a, const GString& b) {
  GString r(a);
  r.append(b);
  return r;
}

namespace {

bool only_units_of(const char16_t* text, char16_t a, char16_t b) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != a && *text != b) return false;
  return true;
}

}  // namespace

void blank_to_empty(GString& s) {
  if (only_units_of(s.data(), u' ', u' ')) s.set_empty();
}

void tabs_to_commas(GString& s) {
  if (only_units_of(s.data(), u' ', u'\t')) {
    s.set_empty();
    return;
  }
  if (wide_find(s.data(), u'\t') < 0) return;
  char16_t* buffer = s.get_buffer();
  if (!buffer) return;
  for (; *buffer; ++buffer)
    if (*buffer == u'\t') *buffer = u',';
}

}  // namespace zcore
