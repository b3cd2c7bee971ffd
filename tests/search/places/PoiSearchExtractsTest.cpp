// The place search on Monaco converted by the builder: every place is found
// first around its own position for its own category, a name filter of its
// first word finds it, and hotels around the centre come nearest first.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/containers/BitArray.h"
#include "common/geometry/GeoMath.h"
#include "common/geometry/Qnr.h"
#include "common/text/TextEncoding.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "search/SharedExtracts.h"
#include "search/places/PoiSearch.h"
#include "support/TempDir.h"
#include "support/WideText.h"
#include "tools/DatasetReadBack.h"

using namespace zgeo_test;
using zcore::PackedGeoCoordinate;

namespace {

// The test reads each place straight from the converted dataset's tiles and uses that list as the
// reference for the place search. Each place is searched for around its own position by its
// category, and again with the first word of its name as filter. A last search collects hotels
// around the middle of the extract and checks that distances do not fall while the results still
// come from the four first tiles. Without the shared extract the test is skipped.
constexpr uint32_t kHotel = 38;

struct Converted {
  TempDir dir;
  std::string cdt;
};

// The mask starts at zero and gets a single bit, so the category must lie below the 32 *
// kMaskWords bits it holds.
struct Categories {
  uint32_t bits[zcore::GPoiReader::kMaskWords] = {};
  explicit Categories(uint32_t c) { zcore::set_bit(bits, c, true); }
};

// Every place of package 68 in the dataset's level-14 tiles.
std::vector<ReadPoi> every_place(zcore::GMapDataManager& manager) {
  const zcore::GGeoRect b = manager.dataset_bounds(0);
  uint32_t x0, y0, x1, y1;
  // The two corners give the first and last column and row. Both ends are included in the loops
  // below, so an extract smaller than one tile still reads that tile. The ranges must not wrap, or
  // the loops would read nothing.
  zcore::qnr_split(zcore::qnr_from_point({b.x, b.y}, 14), x0, y0);
  zcore::qnr_split(zcore::qnr_from_point({b.x + b.width, b.y + b.height}, 14), x1, y1);
  std::vector<ReadPoi> out;
  for (uint32_t y = y0; y <= y1; ++y)
    for (uint32_t x = x0; x <= x1; ++x) {
      auto tile = read_poi_package(manager, zcore::qnr_make(x, y, 14), zcore::kAllPlacePackage);
      out.insert(out.end(), tile.begin(), tile.end());
    }
  return out;
}

TEST(PoiSearchExtractsTest, EveryPlaceOfMonacoIsFoundAroundItself) {
  // The result is null when the extract is not available. The test needs nothing from the
  // conversion but the dataset, hence the empty callback.
  const Converted* c = converted_once<Converted>(
      "monaco.osm.pbf", [](Converted&, const zgeo_osm::OsmExtract&, const zgeo_osm::ConvertSummary&) {});
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    const std::vector<ReadPoi> places = every_place(manager);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(places.size(), 100u);
    uint32_t shared = 0, filtered = 0;
    for (const ReadPoi& p : places) {
      const zcore::GGeoArea_bbox area(p.point, 200);
      const Categories set(p.category);
      zcore::SearchResultList results;
      ASSERT_EQ(zcore::search_pois(&manager, area, set.bits, 20, nullptr, results, 30), zcore::kOk);
      // First at distance 0, after only places at the same position.
      bool found = false;
      for (const zcore::SearchResult& r : results) {
        if (r.head.x != p.point.x || r.head.y != p.point.y) break;
        if (utf8(r.head.name) == p.name && r.category == p.category) found = true;
      }
      EXPECT_TRUE(found) << p.category << " " << p.name;
      // Only counted for the printed summary: with several places at one position, another may
      // come first.
      if (!results.empty() && utf8(results[0].head.name) != p.name) ++shared;
      // Without a space find gives npos and substr takes the whole name. An empty name, or one
      // that begins with a space, gives an empty word and is skipped, since an empty filter would
      // test nothing.
      const std::string first_word = p.name.substr(0, p.name.find(' '));
      if (first_word.empty()) continue;
      zcore::SearchResultList named;
      zcore::GVector<char16_t> filter;
      ASSERT_EQ(zcore::decode_utf8(filter, first_word.c_str()), zcore::kOk);
      ASSERT_EQ(zcore::search_pois(&manager, area, set.bits, 20, filter.data(), named, 30), zcore::kOk);
      bool named_found = false;
      // Any rank is accepted here, as other names in the area may begin with the same word.
      for (const zcore::SearchResult& r : named)
        named_found |= utf8(r.head.name) == p.name && r.head.x == p.point.x && r.head.y == p.point.y;
      EXPECT_TRUE(named_found) << "filter " << first_word << " for " << p.name;
      ++filtered;
    }
    std::cout << places.size() << " places, " << shared << " behind another at the same position, " << filtered
              << " found by their first word\n";

    // Hotels around the centre of the extract: the first tiles' results
    // nearest first.
    const zcore::GGeoRect b = manager.dataset_bounds(0);
    const PackedGeoCoordinate centre{b.x + b.width / 2, b.y + b.height / 2};
    const zcore::GGeoArea_bbox area(centre, 50000);
    const Categories hotels(kHotel);
    zcore::SearchResultList results;
    ASSERT_EQ(zcore::search_pois(&manager, area, hotels.bits, 200, nullptr, results, 30), zcore::kOk);
    ASSERT_FALSE(results.empty());
    uint32_t first[4];
    // The level must be that of the package the hotel set selects, or the tile numbers could not
    // be compared with those of the results.
    zcore::poi_first_tiles(centre, manager.package_level(zcore::poi_search_package(hotels.bits), false), first);
    const uint32_t level = manager.package_level(zcore::poi_search_package(hotels.bits), false);
    uint32_t last = 0, in_first = 0;
    for (const zcore::SearchResult& r : results) {
      const uint32_t q = zcore::qnr_from_point({r.head.x, r.head.y}, level);
      // Only this leading run is in distance order. Later results are appended tile by tile during
      // the outward walk, so a nearer place may follow a farther one.
      if (q != first[0] && q != first[1] && q != first[2] && q != first[3]) break;
      // The coordinates are unsigned, so a hotel 5 units to the left gives 0xFFFFFFFB, which the
      // cast turns into -5.
      const uint32_t d = zcore::hypot_approx(static_cast<int32_t>(r.head.x - centre.x),
                                             static_cast<int32_t>(r.head.y - centre.y));
      // Equal distances are allowed, because several hotels can share a position.
      EXPECT_GE(d, last);
      last = d;
      ++in_first;
    }
    // Fails if the loop stopped at its first result and so compared nothing.
    EXPECT_GT(in_first, 0u);
    std::cout << results.size() << " hotels, " << in_first << " from the first tiles\n";
  });
}

}  // namespace
