// Reads a GPS track from arbitrary bytes: the first byte picks the reader
// (0 GPX, 1 CSV track 29, 2 gzip-compressed CSV track 29); every point read
// is a finite position in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "match/TrackReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<zgeo_match::TrackPoint> points;
  std::string error;
  bool ok = false;
  switch (data[0] % 3) {
    case 0:
      ok = zgeo_match::read_gpx_track(bytes, points, error);
      break;
    case 1:
      ok = zgeo_match::read_csv_track(bytes, 29, points, error);
      break;
    default: {
      std::string text;
      if (!zgeo_match::inflate_if_gzip(bytes, text)) {
        if (!text.empty()) std::abort();
        return 0;
      }
      ok = zgeo_match::read_csv_track(text, 29, points, error);
      break;
    }
  }
  if (!ok && (!points.empty() || error.empty())) std::abort();
  for (const zgeo_match::TrackPoint& p : points)
    if (!(std::fabs(p.latitude) <= 90.0) || !(std::fabs(p.longitude) <= 180.0)) std::abort();
  return 0;
}
