#pragma once
// The Rice-coded polylines of the newer segment packages: an Elias-gamma
// point count, the first point as offsets from the tile centre and every
// further point as offsets from the point before, each offset a sign bit
// (1 = negative) and a Rice-coded magnitude, all in units of 2^shift.
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/core/Status.h"

namespace zcore {

class GRicePolylineDecoder {
 public:
  // The centre of qnr's tile in units of 2^shift, and the Rice parameters
  // of the first point and of the deltas. A shift of 32 or more makes every
  // point 0.
  void init(uint32_t qnr, uint32_t shift, uint32_t first_parameter, uint32_t delta_parameter);

  // One polyline into a new array from mem_alloc (the caller frees it with
  // mem_free): *points and *count are set on success (0). kCorruptRecord
  // when the count is 0 or cannot fit in the bits left, or the stream ends
  // inside the polyline; kOutOfMemory when the array cannot be allocated.
  // On failure *points is null and *count 0.
  Status read(GBitReader& r, PackedGeoCoordinate** points, uint32_t* count) const;

  // The same polyline appended to out; *count receives its point count.
  // On failure out keeps its old size and *count is 0.
  Status append(GBitReader& r, GVector<PackedGeoCoordinate>& out, uint32_t* count) const;

  uint32_t centre_x() const { return m_centre_x; }
  uint32_t centre_y() const { return m_centre_y; }

 private:
  // The point count, or 0 when it is 0 or cannot fit in the bits left.
  uint32_t read_count(GBitReader& r) const;
  // n points into out; false when the stream ends inside them.
  bool read_points(GBitReader& r, uint32_t n, PackedGeoCoordinate* out) const;

  uint32_t m_centre_x = 0;
  uint32_t m_centre_y = 0;
  uint32_t m_first_parameter = 0;
  uint32_t m_delta_parameter = 0;
  uint32_t m_shift = 0;
};

}  // namespace zcore
