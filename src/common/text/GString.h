#pragma once
// The engine's string: UTF-16 text in a shared, reference-counted body that
// is copied only when a writer needs its own copy. A string may have no
// value at all (after default construction or clear); it then reads as
// empty and gets an empty value on demand. Narrow text enters and leaves as
// Latin-1 (text encoding 0). Units are UTF-16 code units; nothing here
// combines two units into one character.
//
// Strings are not synchronised: a value may be read by several threads only
// while nobody writes a string that shares it. A string is one pointer and
// may be relocated bytewise (it can live in GVector).
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/text/NarrowCopy.h"
#include "common/memory/RCObject.h"
#include "common/core/Status.h"
#include "common/text/WideFormat.h"

namespace zcore {

class GString {
 public:
  // Units of the buffer that format writes into, the terminator included.
  static constexpr uint32_t kFormatUnits = 512;

  // The shared body: a NUL-terminated buffer from mem_alloc (null in a body
  // made empty) and its size in units, the terminator included.
  class StringValue : public RCObject {
   public:
    StringValue() = default;
    // A body holding the first n units of text and a terminator; without
    // buffer when the allocation fails.
    StringValue(const char16_t* text, uint32_t n);
    // A copy of the other body's text (a new, shareable body).
    StringValue(const StringValue& other);
    StringValue& operator=(const StringValue&) = delete;
    ~StringValue() override;

    char16_t* data = nullptr;
    uint32_t capacity = 0;
  };

  GString() = default;
  // A copy of the text; a null text gives a string without value.
  GString(const char16_t* text);
  // The bytes widened as Latin-1; a null text gives a string without value.
  GString(const char* text);
  // The first n units of buffer and a terminator (capacity n + 1).
  GString(const char16_t* buffer, uint32_t n);
  // Shares the other's value, or copies it when it is unshareable.
  GString(const GString& other) = default;
  ~GString() = default;

  // Shares the other's value (a copy when it is unshareable, no value when
  // it has none); the old value is released after the new one is taken.
  GString& operator=(const GString& other) = default;
  // Always a new body holding a copy; a null text leaves no value.
  GString& operator=(const char16_t* text);

  // Drops the value.
  void clear();

  // Units before the terminator; 0 without value or buffer.
  uint32_t length() const;
  // The text, never null: a string without value or buffer first gets an
  // empty value (when even that cannot be allocated, a static "" is
  // answered and the next call tries again).
  const char16_t* c_str() const;
  // The text or null when there is none; never changes the string.
  const char16_t* data() const;
  // False without value or buffer and for a null text; otherwise the texts
  // compared unit by unit.
  bool equals(const char16_t* text) const;
  // GString(buffer + start, count); start and count are kept within the
  // text. A string without buffer answers a copy of itself.
  GString substr(uint32_t start, uint32_t count) const;

  // Writers: each first makes the value private (a shared value is
  // replaced by a copy, a missing value by an empty body).

  // An own empty value of capacity 1. When the buffer cannot be allocated
  // the body stays without buffer (an existing buffer is kept, emptied).
  void set_empty();
  // Appends the text (null appends nothing), growing the buffer to exactly
  // the new size; when it cannot grow the string is unchanged. The text may
  // point into this string's own buffer.
  void append(const char16_t* text);
  void append(const GString& other);
  void append(char16_t c);

  // printf-style formatting (see WideFormat.h) into a buffer of
  // kFormatUnits units, assigned as with operator=(const char16_t*). Output
  // beyond 511 units is cut there. Answers the length of the new text, or
  // -1 when the output was cut or its body could not be allocated.
  template <class... Args>
  int32_t format(const char16_t* fmt, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return vformat(fmt, list, sizeof...(Args));
  }
  int32_t vformat(const char16_t* fmt, const FormatArg* args, uint32_t count);

  // Makes the value private, gives it an empty buffer if it has none, marks
  // it unshareable and answers the writable buffer (null when no buffer
  // could be allocated). Writers may change units in place within the
  // current length; the string is never shared again.
  char16_t* get_buffer();
  // Takes ownership of a buffer from mem_alloc (no copy): a new unshareable
  // body with capacity = its length + 1.
  void attach(char16_t* buffer);
  // Hands the text over as a heap buffer (free it with mem_free) and leaves
  // the string without buffer: a string without value first gets an empty
  // text, a shared one its own copy. Null only when memory is missing.
  char16_t* take_buffer();

  // Latin-1 form (high bytes dropped, terminator included) into out, which
  // grows when its capacity is too small and is sized to the byte count.
  // Answers 0, or 6 when measuring, growing or converting fails. A string
  // without value gives the one-byte empty text.
  Status copy_narrow(GVector<char>& out) const;
  // The Latin-1 form in a buffer of the calling thread, valid until that
  // thread's next call; null when it cannot be made.
  const char* to_narrow() const;
  // A malloc'ed Latin-1 copy of text (null for null text).
  static NarrowCopy narrow_copy(const char16_t* text);

  // Observers of the sharing state.
  bool has_value() const { return m_value.get() != nullptr; }
  uint32_t capacity() const { return m_value ? m_value->capacity : 0; }
  bool is_shared() const { return m_value && m_value->is_shared(); }
  bool is_shareable() const { return !m_value || m_value->is_shareable(); }
  bool shares_value_with(const GString& other) const {
    return m_value && m_value.get() == other.m_value.get();
  }

 private:
  void take_new_body(StringValue* body);

  // c_str gives a string without value an empty one, so the value is
  // mutable for it.
  mutable RCPtr<StringValue> m_value;
};

// A copy of a with b's text appended.
GString operator+(const GString& a, const GString& b);

// Makes a text of only spaces (U+0020) empty.
void blank_to_empty(GString& s);

// Replaces every tab by ',' (through get_buffer, so a string holding a tab
// becomes unshareable); a text of only spaces and tabs becomes empty.
void tabs_to_commas(GString& s);

}  // namespace zcore
