/*
 * Decodes a street-geometry reply in stages: the message frame and type, the five location fields,
 * the names, then the id and point lists. Everything is gathered in a local reply, and the
 * caller's object is written after the last check has passed.
 */
#include "traffic/query/QSGeometryReply.h"

#include "traffic/query/QSProtocol.h"
#include "traffic/query/QSReplyFields.h"

namespace zcore::internal {
namespace {

constexpr uint32_t kPairBytes = 8;

// The lowest byte comes first: 01 02 00 00 reads as 513. Assembling bytes also avoids any
// alignment demand on the field's data.
uint32_t word_at(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The one field of a tag (null when there is none); false when it repeats.
bool single_field(const Decode& d, uint8_t tag, const Decode::Field*& out) {
  // Any other field with the same tag, recognised by its different address, makes the message
  // ambiguous and is refused.
  out = d.find(tag);
  for (uint32_t i = 0; out && i < d.get_field_count(); ++i)
    if (&d[i] != out && d[i].tag == tag) return false;
  return true;
}

bool u16_field(const Decode& d, uint8_t tag, uint32_t limit, uint32_t& out) {
  const Decode::Field* f = nullptr;
  // The limit makes the later narrowing lossless: a direction of 256 fits in 2 bytes but is
  // refused, not cut to 0.
  if (!single_field(d, tag, f) || !f || f->length != 2 || f->u16() > limit) return false;
  out = f->u16();
  return true;
}

// Pairs of 32-bit words (index word and qnr, or x and y).
template <class T, class Make>
bool read_pairs(const Decode& d, uint8_t tag, GVector<T>& out, Make make) {
  const Decode::Field* f = nullptr;
  if (!single_field(d, tag, f)) return false;
  // A missing list is accepted and leaves out empty; the caller separately insists on points.
  if (!f) return true;
  // Space is reserved up front, so the push_back calls below need no check. A 24-byte field gives
  // three pairs, at offsets 0, 8 and 16.
  if (f->length % kPairBytes != 0 || out.reserve(f->length / kPairBytes) != 0) return false;
  for (uint32_t at = 0; at < f->length; at += kPairBytes)
    out.push_back(make(word_at(f->value + at), word_at(f->value + at + 4)));
  return true;
}

}  // namespace

int32_t parse_qs_geometry_reply(const uint8_t* data, uint32_t size, QSGeometryReply& out) {
  if (!data || size == 0) return -1;
  const Decode d(data, size, Decode::kAuto);
  if (!is_qs_reply(d)) return -1;
  QSGeometryReply r;
  uint32_t country = 0, table = 0, location = 0, direction = 0, extent = 0;
  if (!u16_field(d, kQSTagCountry, 0xFFFF, country) || !u16_field(d, kQSTagTable, 0xFFFF, table) ||
      !u16_field(d, kQSTagLocation, 0xFFFF, location) || !u16_field(d, kQSTagDirection, 0xFF, direction) ||
      !u16_field(d, kQSTagExtent, 0xFF, extent))
    return -1;
  for (uint32_t i = 0; i < d.get_field_count(); ++i) {
    if (d[i].tag != kQSTagText) continue;
    GString name;
    // The count is tested before adding, so the 64th name is accepted and a 65th refuses the whole
    // reply.
    if (r.names.size() == kQSMaxGeometryNames || read_qs_text(d[i], name) != 0 || r.names.push_back(name) != 0)
      return -1;
  }
  if (!read_pairs(d, kQSTagElementIds, r.element_ids, [](uint32_t a, uint32_t b) { return ElementId{a, b}; }) ||
      !read_pairs(d, kQSTagPoints, r.points, [](uint32_t a, uint32_t b) { return PackedGeoCoordinate{a, b}; }) ||
      r.points.empty())
    return -1;
  r.country = static_cast<uint16_t>(country);
  r.table = static_cast<uint16_t>(table);
  r.location = static_cast<uint16_t>(location);
  r.direction = static_cast<uint8_t>(direction);
  r.extent = static_cast<uint8_t>(extent);
  // No check follows from here on, so out cannot be left half filled.
  out.country = r.country;
  out.table = r.table;
  out.location = r.location;
  out.direction = r.direction;
  out.extent = r.extent;
  out.names.swap(r.names);
  out.element_ids.swap(r.element_ids);
  out.points.swap(r.points);
  return 0;
}

}  // namespace zcore::internal
