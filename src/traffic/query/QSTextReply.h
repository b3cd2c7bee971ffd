#pragma once
// The text reply of the query service: a tag-length-value message (raw or
// hexadecimal) of request type 5 that repeats the request's first and
// second keys and carries the text in UTF-16. Replies are untrusted: see
// parse_qs_text_reply for what is refused.
#include <cstdint>

#include "common/text/GString.h"

namespace zcore::internal {

struct QSTextReply {
  uint32_t first = 0;
  uint32_t second = 0;
  GString text;
};

// 0 and the reply in out, or -1 (out unchanged) when the bytes are no
// complete message with its end marker, the type field (first) is not 5,
// the keys are missing or not 4 bytes each, or the text is missing, empty,
// of odd length, not NUL-terminated, holds a NUL or an unpaired surrogate,
// or is longer than kQSMaxTextUnits.
int32_t parse_qs_text_reply(const uint8_t* data, uint32_t size, QSTextReply& out);

}  // namespace zcore::internal
