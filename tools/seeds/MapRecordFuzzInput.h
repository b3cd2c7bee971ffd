#pragma once
// Input layouts of the map-record fuzz targets, shared by the targets and
// their seeds. The bit stream is always the rest of the input after the
// bytes named here.
//   fuzz_segment_ids:  byte 0 the list's bit offset (low 3 bits); byte 1 the
//                      cache size; then operation bytes are taken from the
//                      stream's own bytes (read_segment_ops below).
//   fuzz_polyline:     byte 0 bit 0: 0 delta lists, 1 Rice polylines;
//                      byte 1 the shift (low 4 bits); bytes 2 and 3 the count
//                      width and bias (delta) or the two Rice parameters.
//   fuzz_name_table:   byte 0 bit 0: UTF-8 (else Latin-1); bits 1 to 3 the
//                      block's bit offset.
//   fuzz_info_records: byte 0 % 3: 0 area-info, 1 label records (byte 1
//                      bits 0 and 1: leading bits), 2 element texts.
#include <cstdint>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

inline constexpr size_t kSegmentIdsHead = 2;
inline constexpr size_t kPolylineHead = 4;
inline constexpr size_t kNameTableHead = 1;
inline constexpr size_t kInfoRecordsHead = 2;

// The fixed tile and origin the polyline and info-record targets decode in.
inline const uint32_t kFuzzQnr = zcore::qnr_make(8800, 5400, 14);
inline constexpr uint32_t kFuzzShift = 3;

}  // namespace zgeo_seeds
