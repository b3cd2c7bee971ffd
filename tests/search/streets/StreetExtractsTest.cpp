// The street packages that the sample-data builder writes from the shared
// extracts, read back through the engine's readers and searched.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "search/SharedExtracts.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/streets/StreetIndexPackage.h"
#include "search/streets/StreetNamePackage.h"
#include "search/streets/StreetNameSearch.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Pairs the written dataset with the packages the builder makes from the same extract. In
// expected, the words, names and alternatives are maps keyed by QNode number, so the tests walk
// them package by package and ask the engine's readers for each one. The road network and its
// tiles are needed only for the build and are not kept.
struct Converted {
  TempDir dir;
  std::string cdt;
  zgeo_osm::StreetSearchPackages expected;  // built again from the same extract
};

const Converted* converted(const std::string& file) {
  return converted_once<Converted>(file, [](Converted& c, const zgeo_osm::OsmExtract& extract, const auto&) {
    const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
    c.expected = zgeo_osm::build_street_search_packages(net, zgeo_osm::tile_road_network(net, extract), extract);
  });
}

class StreetExtracts : public ::testing::TestWithParam<const char*> {};

// Reads GetParam(), so it works only inside a TEST_P body, and its skip returns from that body.
#define ZGEO_STREETS(c)                  \
  const Converted* c = converted(GetParam()); \
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << GetParam() << ")"

TEST_P(StreetExtracts, EveryStreetIndexGivesTheBuildersWordIndex) {
  ZGEO_STREETS(c);
  ASSERT_FALSE(c->expected.words.empty());
  with_dataset(c->cdt, [&](GMapDataManager& manager) {
    StreetIndexPackage index(manager);
    EXPECT_EQ(index.record_layout(), zgeo_osm::kStreetRecordLayout);
    for (const auto& [qnr, words] : c->expected.words) {
      GPackageRef ref;
      uint32_t size = 0;
      ASSERT_EQ(manager.get_package(qnr, zgeo_osm::kStreetIndexPackage, ref, &size), 0u) << qnr;
      GBitReader r(ref.data(), size);
      ASSERT_EQ(index.decode(r), 0u) << qnr;
      EXPECT_EQ(index.prefix_length(), 32u);
      EXPECT_EQ(index.languages().size(), 1u);
      std::map<std::u16string, std::vector<ElementId>> read;
      while (const char16_t* name = index.next_name()) {
        // The entry is made before its elements are read, so a word without elements shows up as
        // an empty list instead of going missing.
        std::vector<ElementId>& ids = read[name];
        while (const ElementId* id = index.next_segment()) ids.push_back(*id);
      }
      // Map equality ignores the order of the words in the package but not the order of the
      // elements under each word.
      EXPECT_EQ(read, words) << "QNode " << qnr;
      // Each element's alternative names, none for the others.
      const auto alts = c->expected.alternatives.find(qnr);
      // An element comes up once for each word it is listed under, so find_alternatives is called
      // for it repeatedly and has to start its list afresh each time.
      for (const auto& [word, ids] : words)
        for (const ElementId& id : ids) {
          std::vector<std::u16string> found;
          if (index.find_alternatives(id))
            while (const char16_t* alt = index.next_alternative()) found.push_back(alt);
          std::vector<std::u16string> expected;
          // No entry for the package or the element leaves expected empty, and the reader must
          // then give no alternatives either.
          if (alts != c->expected.alternatives.end())
            if (auto it = alts->second.find({id.qnr, id.index_word}); it != alts->second.end()) expected = it->second;
          EXPECT_EQ(found, expected) << "QNode " << qnr << " element " << std::hex << id.index_word;
        }
    }
  });
}

TEST_P(StreetExtracts, EveryStreetNamePackageHoldsItsNamesOnceSortedNearTheirPoints) {
  ZGEO_STREETS(c);
  ASSERT_FALSE(c->expected.names.empty());
  with_dataset(c->cdt, [&](GMapDataManager& manager) {
    StreetNamePackage reader(manager, zgeo_osm::kStreetNamesShift);
    for (const auto& [qnr, names] : c->expected.names) {
      ASSERT_EQ(reader.open(qnr), 0u) << qnr;
      std::vector<std::u16string> read;
      for (const zgeo_osm::StreetNamePoint& written : names) {
        const char16_t* name = reader.next_name();
        ASSERT_NE(name, nullptr) << qnr;
        read.push_back(name);
        EXPECT_EQ(read.back(), written.name);
        // read_place belongs to the name that next_name gave last, so the two calls alternate.
        PlaceRecord record;
        ASSERT_TRUE(reader.read_place(record));
        // The cast gives the difference its sign before abs: a point 200 units below the written
        // one gives -200 and passes as 200, while one 257 away on either side fails.
        EXPECT_LE(std::abs(static_cast<int32_t>(record.x - written.point.x)), 256) << qnr;
        EXPECT_LE(std::abs(static_cast<int32_t>(record.y - written.point.y)), 256) << qnr;
      }
      EXPECT_EQ(reader.next_name(), nullptr);
      for (size_t i = 1; i < read.size(); ++i) {
        // The order test alone would let equal neighbours through, since neither comes before the
        // other, so the next line rules out repeats.
        EXPECT_FALSE(zgeo_osm::street_name_before(read[i], read[i - 1])) << "QNode " << qnr << " at " << i;
        EXPECT_NE(read[i], read[i - 1]);
      }
    }
  });
}

TEST_P(StreetExtracts, TheSearchOverEachTileFindsEachOfItsNames) {
  ZGEO_STREETS(c);
  with_dataset(c->cdt, [&](GMapDataManager& manager) {
    StreetNameSearch search(manager);
    uint32_t searched = 0;
    for (const auto& [qnr, names] : c->expected.names) {
      const GGeoArea_bbox tile(qnr, 0);
      GVector<const GGeoArea*> areas;
      areas.push_back(&tile);
      for (const zgeo_osm::StreetNamePoint& n : names) {
        GVector<PlaceRecord*> results;
        EXPECT_EQ(search.search(areas, n.name.c_str(), results, 10), 0u);
        bool found = false;
        // The records are deleted here, so the loop goes on after a match, and each name is read
        // before its record goes.
        for (PlaceRecord* r : results) {
          found |= std::u16string(r->names()[0]->text.c_str()) == n.name;
          delete r;
        }
        EXPECT_TRUE(found) << "QNode " << qnr << ": " << utf8(GString(n.name.c_str()));
        ++searched;
      }
    }
    EXPECT_GT(searched, 0u);
  });
}

TEST_P(StreetExtracts, TwoConversionsGiveIdenticalBytes) {
  ZGEO_STREETS(c);
  zgeo_osm::ConvertOptions options;
  options.input = shared_extract_path(GetParam());
  options.output = c->dir.path("again.cdt");
  zgeo_osm::convert_osm(options);
  auto bytes = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  const std::vector<char> first = bytes(c->cdt);
  // A file that can't be opened reads as empty, so two missing files would otherwise compare
  // equal.
  EXPECT_FALSE(first.empty());
  // EXPECT_TRUE instead of EXPECT_EQ, so a mismatch doesn't print the contents of both files.
  EXPECT_TRUE(first == bytes(options.output));
}

INSTANTIATE_TEST_SUITE_P(Extracts, StreetExtracts, ::testing::ValuesIn(kNameExtracts),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so monaco.osm.pbf becomes monaco_osm_pbf. The cast matters
                           // because isalnum is undefined for negative char values.
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
