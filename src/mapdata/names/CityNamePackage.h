#pragma once
// The records of a city-name package (codes 24, 52, 83) in either layout:
//   new (format version 50000 and above): record count (read_count), a name
//   table, a 5-bit Rice parameter k, then per record the signed Rice
//   magnitudes (k) of x and y from the tile centre, in units of 2^shift,
//   and the place class (Elias gamma); record i is named by entry i;
//   old: record count (read_count), then per record the place class (4
//   bits), a text (read_text) and one delta point (widths 12, 8, 12, count
//   width 2, bias 2, origin the tile centre; state runs on across records).
// The package bytes must outlive the reader.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/text/TextEncoding.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/names/GNameTable.h"
#include "mapdata/names/MapText.h"

namespace zcore {

struct CityName {
  uint32_t place_class = 0;
  const char16_t* text = nullptr;  // valid until the next record
  uint32_t length = 0;
  PackedGeoCoordinate position{0, 0};
};

class CityNamePackage {
 public:
  // False when the head (count, name table, parameter) does not fit.
  bool open(const uint8_t* data, uint32_t size, uint32_t qnr, uint32_t shift, bool rice_layout,
            TextEncoding encoding);
  // The next record; false after the last one or when the data ends first.
  bool next(CityName& out);

  bool rice_layout() const { return m_rice; }
  uint32_t record_count() const { return m_count; }

 private:
  GBitReader m_reader;
  bool m_rice = false;
  uint32_t m_count = 0;
  uint32_t m_index = 0;
  uint32_t m_shift = 0;
  uint32_t m_k = 0;
  TextEncoding m_encoding = 0;
  PackedGeoCoordinate m_centre{0, 0};
  GNameTable m_names;
  GPolylineDecoder m_points;
  char16_t m_text[kRecordTextUnits] = {};
};

}  // namespace zcore
