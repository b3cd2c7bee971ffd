/*
 * Holds the checks that replies share: is_qs_reply vets the message frame and type, and
 * read_qs_text turns one field into a string. Text is validated on the raw field first and copied
 * to the caller after the string is known to be complete.
 */
#include "traffic/query/QSReplyFields.h"

#include "traffic/query/QSProtocol.h"

namespace zcore::internal {
namespace {

char16_t unit_at(const Decode::Field& f, uint32_t i) {
  return static_cast<char16_t>(f.value[2 * i] | f.value[2 * i + 1] << 8);
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Every surrogate stands in a pair, high then low.
bool surrogates_paired(const Decode::Field& f, uint32_t units) {
  for (uint32_t i = 0; i < units; ++i) {
    const char16_t u = unit_at(f, i);
    if (is_high_surrogate(u)) {
      if (i + 1 >= units || !is_low_surrogate(unit_at(f, i + 1))) return false;
      // Skips the low half, which would otherwise be taken for a lone surrogate.
      ++i;
    } else if (is_low_surrogate(u)) {
      return false;
    }
  }
  return true;
}

// The fields are followed by the end marker (tag 0, length 0).
bool has_end_marker(const Decode& d) {
  uint32_t end = 0;
  if (d.get_field_count() > 0) {
    const Decode::Field& last = d[d.get_field_count() - 1];
    // Offset just past the last value; without fields it stays 0.
    end = static_cast<uint32_t>(last.value - d.bytes()) + last.length;
  }
  const uint8_t* b = d.bytes();
  // The size test comes before the subtraction, which would wrap below 3. In a 10-byte message the
  // marker can start at 7 at the latest.
  return b && d.byte_count() >= 3 && end <= d.byte_count() - 3 && b[end] == 0 && b[end + 1] == 0 &&
         b[end + 2] == 0;
}

}  // namespace

bool is_qs_reply(const Decode& d) {
  if (!d.is_complete() || d.get_field_count() == 0 || !has_end_marker(d)) return false;
  const Decode::Field& type = d[0];
  return type.tag == kQSTagType && type.length == 2 && type.u16() == kQSRequestType;
}

int32_t read_qs_text(const Decode::Field& f, GString& out) {
  if (!f.is_wstring(true)) return -1;
  // The terminating NUL is not counted: 8 bytes hold 3 units of text.
  const uint32_t units = f.length / 2u - 1;
  // The upper limit also keeps the copy below inside its fixed buffer.
  if (units == 0 || units > kQSMaxTextUnits || !surrogates_paired(f, units)) return -1;
  char16_t buffer[kQSMaxTextUnits];
  for (uint32_t i = 0; i < units; ++i) buffer[i] = unit_at(f, i);
  GString value(buffer, units);
  if (value.length() != units) return -1;  // out of memory
  out = value;
  return 0;
}

}  // namespace zcore::internal
