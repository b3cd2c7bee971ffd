#pragma once
// What the query service's replies share: a complete tag-length-value
// message of request type 5 ended by the end marker, and UTF-16 texts.
#include <cstdint>

#include "common/coding/Decode.h"
#include "common/text/GString.h"

namespace zcore::internal {

// The message is complete, ends with the end marker and its first field
// is the type 5.
bool is_qs_reply(const Decode& d);

// The text of a field: little-endian UTF-16 with its 0 unit, 1 to
// kQSMaxTextUnits units, no 0 unit inside, every surrogate paired. 0 and
// the text, or -1 (also when memory runs out).
int32_t read_qs_text(const Decode::Field& f, GString& out);

}  // namespace zcore::internal
