#pragma once
// Cursor over the label records of the block-info and park-info packages:
//   record count (read_count); a segment-id list (skipped); then the
//   records, each the given number of leading bits, a text (read_text), a
//   bit p and, when p is 1, one point (read_point of a delta polyline
//   decoder: widths 12, 8, 12, count width 2, bias 2; the decoder state runs
//   on across records).
// The package bytes must outlive the reader.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/names/MapText.h"

namespace zcore {

class GInfoRecordReader {
 public:
  // Reads the record count and skips the id list; 0, or kCorruptRecord when
  // they do not fit in the package (the reader then holds no records).
  Status open(const uint8_t* package, size_t size, uint32_t leading_bits, PackedGeoCoordinate origin,
              uint32_t shift, TextEncoding encoding);

  // Reads the next record: *text points at its text (valid until the next
  // call), *length its units, and when the record has a point it goes into
  // *point and the answer is true. False without a point, after the last
  // record, and for a record that runs past the package's end (then
  // status() is kCorruptRecord, *length 0, and the reader is at its end).
  bool next(const char16_t** text, uint32_t* length, PackedGeoCoordinate* point);

  // True once every record has been read (or the package proved corrupt).
  bool at_end() const { return m_index >= m_count; }
  uint32_t record_count() const { return m_count; }
  uint32_t record_index() const { return m_index; }
  Status status() const { return m_status; }

 private:
  GBitReader m_reader;
  uint32_t m_count = 0;
  uint32_t m_index = 0;
  char16_t m_text[kRecordTextUnits] = {};
  uint32_t m_leading_bits = 0;
  GPolylineDecoder m_decoder;
  TextEncoding m_encoding = 0;
  Status m_status = kOk;
};

}  // namespace zcore
