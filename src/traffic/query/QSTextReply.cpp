/*
 * Turns the bytes of a text reply into two keys and a text, and writes to out only after every
 * check has passed.
 */
#include "traffic/query/QSTextReply.h"

#include "common/coding/Decode.h"
#include "traffic/query/QSProtocol.h"
#include "traffic/query/QSReplyFields.h"

namespace zcore::internal {
namespace {

// Null for a wrong length as well as for an absent field, so u32 is read from 4 bytes only.
const Decode::Field* key_field(const Decode& d, uint8_t tag) {
  const Decode::Field* f = d.find(tag);
  return f && f->length == 4 ? f : nullptr;
}

}  // namespace

int32_t parse_qs_text_reply(const uint8_t* data, uint32_t size, QSTextReply& out) {
  if (!data || size == 0) return -1;
  const Decode d(data, size, Decode::kAuto);
  if (!is_qs_reply(d)) return -1;
  const Decode::Field* first = key_field(d, kQSTagFirst);
  const Decode::Field* second = key_field(d, kQSTagSecond);
  const Decode::Field* text = d.find(kQSTagText);
  GString value;
  if (!first || !second || !text || read_qs_text(*text, value) != 0) return -1;
  out.first = first->u32();
  out.second = second->u32();
  out.text = value;
  return 0;
}

}  // namespace zcore::internal
