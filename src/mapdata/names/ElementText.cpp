/*
 * Finds one element's text in the bytes of a package. The area-info form leaves the work to
 * GAaInfoReader; the element-text form looks up the id's index in the segment-id list, then walks
 * the records before it, because they vary in length. Both write out only once the text has been
 * read without error.
 */
#include "mapdata/names/ElementText.h"

#include "mapdata/names/GAaInfoReader.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/decoders/MapBitCodes.h"

namespace zcore {

Status read_element_name(const uint8_t* package, size_t size, uint32_t package_qnr, uint32_t shift,
                         TextEncoding encoding, const ElementId& id, GString& out) {
  if (id.is_none() || !package) return kOk;
  GAaInfoReader reader(package, size, package_qnr, shift, encoding);
  char16_t text[kRecordTextUnits];
  uint32_t length = 0;
  const Status s = reader.find(id, text, &length);
  if (s == kRecordIndexPastEnd) return 1;
  if (s != kOk) return s;
  out = GString(text, length);
  return kOk;
}

Status read_element_text(const uint8_t* package, size_t size, uint32_t shift, TextEncoding encoding,
                         const ElementId& id, GString& out) {
  if (id.is_none() || !package) return kOk;
  GBitReader r(package, size);
  const uint32_t count = read_count(r);
  GSegmentIdReader list;
  r.skip(list.open(r, 0));
  if (r.overrun()) return kCorruptRecord;
  const int32_t found = list.find(id, -1);
  list.release();
  if (found < 0 || static_cast<uint32_t>(found) >= count) return 1;

  PackedGeoCoordinate point;
  GPolylineDecoder decoder;
  decoder.init(PolylineWidths{}, 5, 4, shift, PackedGeoCoordinate{}, nullptr, 0);
  for (int32_t i = 0; i < found; ++i) {
    // The length byte counts bytes: a value of 12 skips 96 bits.
    r.skip(8 * r.read_bits(8));
    // The point is decoded just to get past it; its value is not used.
    if (r.read_bit()) decoder.read_point(r, point);
    if (r.overrun()) return kCorruptRecord;
  }
  char16_t text[kRecordTextUnits];
  const uint32_t length = read_counted_text(r, encoding, text);
  if (r.overrun()) return kCorruptRecord;
  out = GString(text, length);
  return kOk;
}

}  // namespace zcore
