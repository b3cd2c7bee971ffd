// A host program that sees only the public headers and links only libzgeo:
// api_consumer TEXT, with TEXT the UTF-8 text "Zürich 😀".
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zgeo/GeoPolygon.h"
#include "zgeo/Icon.h"
#include "zgeo/PlaceCategory.h"
#include "zgeo/ustring.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "api_consumer: %s\n", what);
  ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  check(argc == 2, "usage: api_consumer TEXT");
  if (argc != 2) return 2;

  // A UTF-8 argument: "Zürich 😀" is 9 UTF-16 units (the emoji a pair).
  const zgeo::ustring text = zgeo::ustring::from_utf8(argv[1]);
  check(text.length() == 9, "the argument is 9 UTF-16 units");
  check(text[1] == 0x00FC && text[7] == 0xD83D && text[8] == 0xDE00, "ü and the surrogate pair");
  check(text.to_utf8() == argv[1], "the argument survives the round trip");

  // A distance.
  const zgeo::GeoCoordinates origin(0, 0, zgeo::GeoCoordinates::NO_ALTITUDE);
  const zgeo::GeoCoordinates east(0, 1, zgeo::GeoCoordinates::NO_ALTITUDE);
  check(std::fabs(origin.distance_meters(east) - 111194.927) < 0.001, "one degree of the equator");

  // Type information across the library: an area made here is recognised
  // as a polygon by the library's own type information.
  const zgeo::GeoRect rect(zgeo::GeoCoordinates(1, 0, 0), zgeo::GeoCoordinates(0, 1, 0));
  const zgeo::GeoPolygon polygon(rect);
  const zgeo::GeoArea& area = polygon;
  const auto* as_polygon = dynamic_cast<const zgeo::GeoPolygon*>(&area);
  check(as_polygon != nullptr && as_polygon->contains(zgeo::GeoCoordinates(0.5, 0.5, 0)), "a polygon area");
  check(dynamic_cast<const zgeo::GeoRect*>(&area) == nullptr, "a polygon is no rectangle");

  // An icon from a BMP 3 pixels wide and 2 high.
  std::vector<unsigned char> bmp(54 + 3 * 2 * 4, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 3;
  bmp[22] = 2;
  const zgeo::Icon icon(bmp.data(), static_cast<uint32_t>(bmp.size()));
  const zgeo::Icon copy(icon);
  check(copy.get_icon_size().get_width() == 3 && copy.get_icon_size().get_height() == 2, "the icon's size");
  check(copy.get_buffer() == icon.get_buffer() && copy.get_buffer_size() == bmp.size(), "shared icon bytes");

  check(std::strcmp(zgeo::PlaceCategory::Carrepair, "CAR_REPAIR") == 0, "an exported category constant");

  if (failures == 0) std::printf("api_consumer: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
