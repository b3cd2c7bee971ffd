// Reverse geocoding on the shared extracts converted by the builder:
// random positions beside named roads get the name of the road nearest to
// them, as a brute-force search over every decoded road polyline finds it.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/geometry/GPolyline.h"
#include "common/geometry/GeoDistance.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "search/SharedExtracts.h"
#include "search/reverse/ReverseGeocode.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

using namespace zgeo_test;
using zcore::ElementId;
using zcore::PackedGeoCoordinate;

namespace {

struct Converted {
  TempDir dir;
  std::string cdt;
};

// No intermediate results are needed here, so the callback is empty and only the dataset path is
// used.
const Converted* converted(const std::string& file) {
  return converted_once<Converted>(file, [](Converted&, const zgeo_osm::OsmExtract&, const zgeo_osm::ConvertSummary&) {});
}

using Key = std::pair<uint32_t, uint32_t>;  // qnr, index word

// Map units from p to the nearest decoded part of each element of classes
// 0 to 8: the nearest element and the second nearest.
struct Nearest {
  Key best{}, second{};
  uint32_t best_distance = 0xFFFFFFFF, second_distance = 0xFFFFFFFF;
};

// Measures every decoded part without any spatial index, which makes the answer independent of the
// search under test.
Nearest brute_force(const ReadDataset& d, const PackedGeoCoordinate& p) {
  std::map<Key, uint32_t> per_element;
  std::vector<PackedGeoCoordinate> rel;
  for (const auto& [where, items] : d.packages) {
    if (where.second < zcore::kFirstRoadPackage || where.second > zcore::kFirstRoadPackage + 8) continue;
    for (const ReadItem& item : items) {
      rel.clear();
      // Moves p to the origin, from which the polyline distance is measured. The differences are
      // unsigned and wrap, so a point 5 units west of p gets x 0xFFFFFFFB, the 32-bit pattern of
      // -5.
      for (const auto& q : item.points) rel.push_back({q.x - p.x, q.y - p.y});
      uint32_t best = 0x7FFFFFFF;
      zcore::nearest_on_relative_polyline(rel.data(), rel.size(), best, nullptr, nullptr);
      // One element can occur as several items. The first one adds the entry and later ones only
      // lower it: parts at 900 and 400 units leave 400.
      auto [it, added] = per_element.try_emplace(Key{item.id.qnr, item.id.index_word}, best);
      if (!added && best < it->second) it->second = best;
    }
  }
  Nearest n;
  for (const auto& [key, distance] : per_element) {
    // The old best moves to second place before it is overwritten. Distances 50, 30, 40 give best
    // 50, then best 30 with second 50, then second 40. With a single element second_distance stays
    // 0xFFFFFFFF.
    if (distance < n.best_distance) {
      n.second = n.best, n.second_distance = n.best_distance;
      n.best = key, n.best_distance = distance;
    } else if (distance < n.second_distance) {
      n.second = key, n.second_distance = distance;
    }
  }
  return n;
}

// A point `metres` to the left of the line at fraction f / 65536.
PackedGeoCoordinate beside(const std::vector<PackedGeoCoordinate>& line, uint32_t f, double metres) {
  PackedGeoCoordinate at, before, after;
  zcore::GPolyline::point_at(line.data(), line.size(), f, at);
  // Near the start the fraction is held at 0, as f - 512 would wrap. Elsewhere the two points span
  // 1024 of 65536, a 64th of the line, which gives its local direction.
  zcore::GPolyline::point_at(line.data(), line.size(), f >= 512 ? f - 512 : 0, before);
  zcore::GPolyline::point_at(line.data(), line.size(), f + 512, after);
  const double dx = zcore::coordinate_delta(after.x, before.x), dy = zcore::coordinate_delta(after.y, before.y);
  const double len = std::hypot(dx, dy);
  // Without a direction there is no left side, and dividing by len would fail, so the point on the
  // line is used.
  if (len == 0) return at;
  // Units per metre at this point, along each axis.
  const double ux = 10000.0 / metres_between(at, {at.x + 10000, at.y});
  // The axes are scaled separately because a map unit need not cover the same ground distance
  // along both. If 10000 units measure 80 m, this gives 125 units per metre.
  const double uy = 10000.0 / metres_between(at, {at.x, at.y + 10000});
  // The direction turned a quarter left: a line running along +x gives the normal (0, 1). Negative
  // metres therefore lead to the right side.
  const double nx = -dy / len, ny = dx / len;
  // The cast through int64_t to uint32_t wraps a negative offset, so adding -3 lowers the
  // coordinate by 3.
  return {at.x + static_cast<uint32_t>(static_cast<int64_t>(std::llround(nx * metres * ux))),
          at.y + static_cast<uint32_t>(static_cast<int64_t>(std::llround(ny * metres * uy)))};
}

class ReverseGeocodeExtractsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReverseGeocodeExtractsTest, NamesTheNearestRoadAtRandomRoadPositions) {
  const Converted* c = converted(GetParam());
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << GetParam() << ")";
  zcore::GGeoRect bounds;
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) { bounds = manager.dataset_bounds(0); });
  // Reads the whole extent of the dataset, so that no road near a test position is missing from
  // the brute-force search.
  const ReadDataset d = read_dataset(c->cdt, {bounds.x, bounds.y}, {bounds.x + bounds.width, bounds.y + bounds.height});
  ASSERT_FALSE(d.elements.empty());
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    std::map<Key, std::string> names;
    std::vector<Key> named;
    for (const auto& [key, line] : d.elements) {
      // Key holds qnr first, ElementId the index word first, hence the swapped order.
      const ElementId id{key.second, key.first};
      // Keeps to the same nine road packages that brute_force measures.
      if (id.package() > zcore::kFirstRoadPackage + 8) continue;
      zcore::StreetInfo info;
      if (cache.get_street_info(id.index_word, id.qnr, info, 0) != zcore::kOk) continue;
      // Roads with an empty name are stored too: one of them may be the nearest, and the record's
      // street must then be empty.
      names[key] = utf8(info.name);
      if (info.name.length() && line.size() >= 2) named.push_back(key);
    }
    ASSERT_FALSE(named.empty());
    // The fixed seed repeats the same positions from run to run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20261228);
    uint32_t checked = 0, ties = 0, complete = 0;
    for (uint32_t n = 0; n < 200; ++n) {
      const Key key = named[random() % named.size()];
      const std::vector<PackedGeoCoordinate>& line = d.elements.at(key);
      const PackedGeoCoordinate p =
          beside(line, random() % 65536, std::uniform_real_distribution<double>(-25.0, 25.0)(random));
      const Nearest want = brute_force(d, p);
      ASSERT_NE(want.best_distance, 0xFFFFFFFFu);
      // The first test protects at(), which would throw for the unset key of a missing second
      // road. Roads at 11.9 m and 12.4 m differ by 0.5 m and are skipped, as either could be
      // found. The ranking was in map units, so the difference in metres may even be negative;
      // that is a tie as well.
      if (want.second_distance != 0xFFFFFFFF &&
          metres_to_polyline(p, d.elements.at(want.second)) - metres_to_polyline(p, d.elements.at(want.best)) < 1.0) {
        ++ties;
        continue;
      }
      zcore::AddrRecord record;
      PackedGeoCoordinate matched{0, 0};
      const zcore::Status s = zcore::reverse_geocode(&manager, p, record, nullptr, nullptr, nullptr, &matched);
      ASSERT_TRUE(s == zcore::kOk || s == 1u) << std::hex << s;
      complete += s == zcore::kOk;
      ++checked;
      EXPECT_EQ(utf8(record.street), names[want.best])
          << "position " << std::hex << p.x << "," << p.y << " element " << want.best.second << "/" << want.best.first;
      // Several elements can carry one street name, so the element itself is compared too.
      EXPECT_EQ((Key{record.qnr, record.element}), want.best);
      // The matched point has to lie on the nearest road, with 1 m allowed for rounding.
      EXPECT_LE(metres_to_polyline(matched, d.elements.at(want.best)), 1.0);
    }
    std::cout << GetParam() << ": " << checked << " positions checked, " << ties
              << " skipped (two roads within 1 m), " << complete << " complete records\n";
    // Of the 200 positions at most 50 may be skipped as ties; otherwise the test could pass with
    // hardly a comparison made.
    EXPECT_GE(checked, 150u);
  });
}

INSTANTIATE_TEST_SUITE_P(Extracts, ReverseGeocodeExtractsTest, ::testing::ValuesIn(kNameExtracts),
                         [](const auto& info) {
                           // Test names may not contain dots or hyphens: the name is cut at its
                           // first dot, and "north-bayreuth.osm.gz" becomes "north_bayreuth".
                           std::string n = info.param;
                           return n.substr(0, n.find('.')) == "north-bayreuth" ? std::string("north_bayreuth")
                                                                              : n.substr(0, n.find('.'));
                         });

}  // namespace
