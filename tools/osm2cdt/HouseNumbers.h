#pragma once
// House-number ranges of the road elements from the extract's address
// points. Each address goes to the nearest element (distance to its
// polyline) whose way's name equals its addr:street, within
// kAddressStreetMetres; its side is the side of that element's nearest
// segment, its position the fraction of the element's length up to the
// nearest point. Per element side the range runs between the smallest and
// the largest number there, first number at the element's start, oriented
// so that it grows along the element when the numbers do (the sign of the
// covariance of fraction and number; a tie ascends). Scheme 1 when every
// side with numbers has one parity, else scheme 2; no numbers, scheme 0.
//
// Where the numbers of one street (its name and addr:city) interleave over
// its elements, an element's range can admit numbers attached to another,
// and the search places them on the first element of the walk that admits
// them. So per element, while leaving the addresses of one end number of a
// side out of its range makes the element admit more of the street's other
// numbers than it leaves out, that end goes (the best first). Those
// addresses stay attached but lie outside their element's ranges.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/StreetInfoWriter.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"
#include "search/tiles/HouseNumberPlacement.h"

namespace zgeo_osm {

// The farthest an address may lie from the street it is attached to.
inline constexpr double kAddressStreetMetres = 100.0;

inline constexpr uint32_t kNoElement = ~0u;

// Where one address went.
struct AddressPlacement {
  uint32_t element = kNoElement;  // index into RoadNetwork::elements; kNoElement: dropped
  uint32_t side = 0;              // 0 left, 1 right, seen along the element
  double fraction = 0;            // of the element's length, 0 at its first point
  double metres = 0;              // from the element
  bool in_range = true;           // false: left out of its side's range for another element's numbers
};

struct HouseNumberRanges {
  std::vector<AddressPlacement> placements;             // by index into OsmExtract::addresses
  std::vector<zgeo_fixtures::HouseNumberSpec> numbers;  // by index into RoadNetwork::elements
  uint32_t attached = 0;
  uint32_t elements_with_numbers = 0;
  uint32_t outside_ranges = 0;  // attached addresses left out of their element's ranges
  std::map<std::string, uint32_t> dropped;  // addresses left out, by reason
};

// Attaches the extract's addresses to the elements that the road packages
// hold (those with an id); with a box, only the addresses inside it.
HouseNumberRanges build_house_numbers(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                                      const std::optional<GeoBox>& box);

// The numbers of one element from its sides' (fraction, number) points.
using SideNumbers = std::array<std::vector<std::pair<double, uint32_t>>, 2>;
zgeo_fixtures::HouseNumberSpec side_ranges(const SideNumbers& sides);

// The element's ranges as the search places numbers on them: the scheme the
// placement rules take (effective_scheme).
zcore::HouseNumberRanges search_ranges(const zgeo_fixtures::HouseNumberSpec& spec);

}  // namespace zgeo_osm
