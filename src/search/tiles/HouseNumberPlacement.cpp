/*
 * Turns a wanted house number into a position along a road segment. place_house_number first looks
 * for a side whose range contains the number, then falls back to a range end and last to the
 * segment's middle. Numbers found either way go through interpolate_house_number and are clamped
 * to 0 to 65536.
 */
#include "search/tiles/HouseNumberPlacement.h"

#include <algorithm>

namespace zcore {

namespace {

// A negative extent means numbers fall along the segment, so the lower end may be either the first
// or the last number.
int32_t range_low(const HouseNumberRanges& r, uint32_t s) { return std::min(r.first[s], r.first[s] + r.extent[s]); }
int32_t range_high(const HouseNumberRanges& r, uint32_t s) { return std::max(r.first[s], r.first[s] + r.extent[s]); }

uint32_t clamp_fraction(int64_t f) { return static_cast<uint32_t>(std::clamp<int64_t>(f, 0, 65536)); }

HouseNumberPlacement middle() { return {PlacementKind::kMiddle, 0, 0, kMiddleFraction}; }

}  // namespace

uint8_t effective_scheme(const HouseNumberRanges& r) {
  // First numbers {2, -1} with extents {8, 0} become scheme 1; a wanted 5 then fails the parity
  // test and goes to the middle, although it lies between 2 and 10.
  if (r.scheme == 2 && (r.first[0] < 0) != (r.first[1] < 0) && r.extent[0] % 2 == 0 && r.extent[1] % 2 == 0)
    return 1;
  return r.scheme;
}

// The range is widened by one number at both ends, which keeps its end numbers off the segment's
// ends: for 2 to 10 (f 2, d 8), 2 gives 6553 and 10 gives 58982. The divisor is at least 2 or at
// most -3, never 0.
int64_t interpolate_house_number(int32_t n, int32_t f, int32_t d) {
  if (d >= 0) return ((int64_t{n} - (int64_t{f} - 1)) * 65536) / (int64_t{d} + 2);
  return ((int64_t{n} - (int64_t{f} + 1)) * 65536) / (int64_t{d} - 2);
}

HouseNumberPlacement place_house_number(const HouseNumberRanges& r, int32_t h) {
  if (r.scheme == 0 || h <= 0) return middle();
  bool usable[2];
  for (uint32_t s = 0; s < 2; ++s)
    usable[s] = r.first[s] >= 0 && (r.scheme == 2 || (r.scheme == 1 && (r.first[s] & 1) == (h & 1)));
  for (uint32_t s = 0; s < 2; ++s)
    if (usable[s] && range_low(r, s) <= h && h <= range_high(r, s))
      return {PlacementKind::kExact, h, s, clamp_fraction(interpolate_house_number(h, r.first[s], r.extent[s]))};
  // The end of each usable side's range towards h, then of the two the one
  // towards h.
  int32_t end[2] = {};
  // h lies outside each usable range here, so comparing it with the first number is enough to tell
  // which end faces it, whichever way the range runs.
  for (uint32_t s = 0; s < 2; ++s)
    if (usable[s]) end[s] = h >= r.first[s] ? range_high(r, s) : range_low(r, s);
  int32_t n = 0;
  if (usable[0] && usable[1])
    n = h >= end[0] ? std::max(end[0], end[1]) : std::min(end[0], end[1]);
  else if (usable[0] || usable[1])
    n = usable[0] ? end[0] : end[1];
  else
    return middle();
  // The side is recovered from the number chosen, side 0 winning when both have it as an end.
  // Under scheme 2 with ranges 1 to 9 and 2 to 12, a wanted 20 gives 12 on side 1, fraction 60074.
  const uint32_t side = usable[0] && (n == r.first[0] || n == r.first[0] + r.extent[0]) ? 0 : 1;
  return {PlacementKind::kNearest, n, side, clamp_fraction(interpolate_house_number(n, r.first[side], r.extent[side]))};
}

}  // namespace zcore
