#pragma once
// Cursor over the records of an area-info package:
//   record count M (read_count); segment-id list A; segment-id list B (one
//   id per record each, in record order); then M records, each a 4-bit kind,
//   one unused bit, a counted text, a bit b and b + 2 points (read_points of
//   a delta polyline decoder whose origin is the tile centre, widths 12, 8,
//   12, count width 5, bias 4; the decoder state runs on across records).
// Records are decoded in order; seek and find re-read from the first record
// when they have to go back. The package bytes must outlive the reader.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"
#include "common/text/TextEncoding.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/decoders/GSegmentIdReader.h"
#include "mapdata/names/MapText.h"

namespace zcore {

class GAaInfoReader {
 public:
  // Reads the record count and opens both id lists. status() tells whether
  // the package's head was intact.
  GAaInfoReader(const uint8_t* package, size_t size, uint32_t qnr, uint32_t shift, TextEncoding encoding);
  ~GAaInfoReader();
  GAaInfoReader(const GAaInfoReader&) = delete;
  GAaInfoReader& operator=(const GAaInfoReader&) = delete;

  // 0, or kCorruptRecord when the count or the id lists do not fit in the
  // package (the reader then holds no records).
  Status status() const { return m_status; }

  // Back before the first record.
  void rewind();

  // Reads the next record; its text goes into text (kRecordTextUnits units)
  // or is skipped when text is null, *length receiving the units written
  // (0 when skipped). kRecordIndexPastEnd after the last record,
  // kCorruptRecord when the record runs past the package's end.
  Status next(char16_t* text, uint32_t* length);
  // Reads past the next record without keeping it.
  Status skip();
  // Positions on record i and reads it as next does.
  Status seek(int32_t i, char16_t* text, uint32_t* length);
  // Positions on the record of id in list A and reads it; kRecordIndexPastEnd
  // when the id is not in the list.
  Status find(const ElementId& id, char16_t* text, uint32_t* length);

  int32_t record_count() const { return m_count; }
  int32_t current_record() const { return m_current; }
  // Kind, points and point count of the current record.
  uint32_t kind() const { return m_kind; }
  uint32_t point_count() const { return m_point_count; }
  const PackedGeoCoordinate* points() const { return m_points; }
  // The record's points when it has three, else null.
  const PackedGeoCoordinate* get_third_point() const { return m_point_count == 3 ? m_points : nullptr; }
  // The ids of the current record in list A and list B (null when none).
  const ElementId* id_a() { return m_list_a.at(m_current); }
  const ElementId* id_b() { return m_list_b.at(m_current); }

 private:
  // Reads one record's body; text may be null.
  Status read_record(char16_t* text, uint32_t* length);

  uint32_t m_shift;
  PackedGeoCoordinate m_centre;
  TextEncoding m_encoding;
  GPolylineDecoder m_decoder;
  GSegmentIdReader m_list_a;
  GSegmentIdReader m_list_b;
  GBitReader m_first;
  GBitReader m_reader;
  int32_t m_count = 0;
  int32_t m_current = -1;
  PackedGeoCoordinate m_points[3];
  uint32_t m_point_count = 0;
  uint32_t m_kind = 0;
  Status m_status = kOk;
};

}  // namespace zcore
