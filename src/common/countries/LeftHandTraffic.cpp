/*
 * Decides whether traffic keeps left at a place, either from a list of country codes or from a few
 * coordinate boxes. A known country settles the answer alone; the boxes are consulted only when
 * the index names no country.
 */
#include "common/countries/LeftHandTraffic.h"

#include "common/countries/CountryCodes.h"
#include "common/text/WideString.h"

namespace zcore {

// Not in sorted order (BHS stands before BGD), so it must be searched from end to end.
const char16_t* const left_hand_traffic_codes[kLeftHandTrafficCodeCount] = {
    u"AIA", u"ATG", u"AUS", u"BHS", u"BGD", u"BRB", u"BMU", u"BTN", u"BWA", u"BRN", u"CYM", u"CYP",
    u"DMA", u"TLS", u"FLK", u"GRD", u"JEY", u"GGY", u"GUY", u"HKG", u"IND", u"IDN", u"IRL", u"IMN",
    u"JAM", u"JPN", u"KEN", u"LSO", u"MAC", u"MWI", u"MYS", u"MDV", u"MLT", u"MUS", u"MSR", u"MOZ",
    u"NAM", u"NPL", u"NZL", u"NFK", u"PAK", u"PNG", u"SHN", u"KNA", u"LCA", u"VCT", u"SYC", u"SGP",
    u"SLB", u"ZAF", u"LKA", u"SUR", u"SWZ", u"TZA", u"THA", u"TTO", u"TCA", u"TUV", u"UGA", u"GBR",
    u"VGB", u"VIR", u"ZMB", u"ZWE",
};

// Both axes use 2^32 units for 360 degrees, x counted from longitude -180 and y from latitude -90.
// So 0x786C2711 is 0.4704 of the range, or 169.34 degrees, which less 180 gives -10.66. A box
// cannot span the 180th meridian, since x_from must not exceed x_to.
const PackedBox left_hand_traffic_boxes[kLeftHandTrafficBoxCount] = {
    {0x786C2711u, 0x81422EB7u, 0x62F59F7Bu, 0x6C615F8Au},  // longitude -10.66 to 1.77, latitude 49.16 to 62.41
    {0x8BB5E094u, 0x97648039u, 0x273A87B4u, 0x30448601u},  // 16.47 to 32.90, -34.83 to -22.12
    {0xD04ACEE1u, 0xED440A03u, 0x20E4A54Au, 0x39376FDAu},  // 112.91 to 153.66, -43.74 to -9.54
    {0xC6D6B1D0u, 0xD4FBDE24u, 0x409A04DCu, 0x453DF1A4u},  // 99.62 to 119.51, 0.85 to 7.37
    {0xF5F3C725u, 0xFEFE4DD8u, 0x1A95AB5Fu, 0x27BBE8B7u},  // 165.87 to 178.58, -52.62 to -34.12
    {0xB0751B08u, 0xC5441308u, 0x45BA9BA8u, 0x54F4DAAEu},  // 68.14 to 97.41, 8.06 to 29.47
};

bool drives_on_left(const char16_t* code) {
  if (!code) return false;
  for (const char16_t* listed : left_hand_traffic_codes)
    if (wide_compare(listed, code) == 0) return true;
  return false;
}

bool in_left_hand_traffic_box(const PackedGeoCoordinate& position) {
  for (const PackedBox& box : left_hand_traffic_boxes) {
    if (position.x >= box.x_from && position.x <= box.x_to && position.y >= box.y_from &&
        position.y <= box.y_to)
      return true;
  }
  return false;
}

bool left_hand_traffic(uint32_t country_index, const PackedGeoCoordinate& position) {
  // The bound keeps the null entry at index 245 out of reach. A known country that is not listed
  // answers false even inside a box.
  if (country_index < kCountryCount) return drives_on_left(country_codes[country_index]);
  return in_left_hand_traffic_box(position);
}

}  // namespace zcore
