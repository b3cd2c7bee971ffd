// The hybrid and one-box searches end to end on the fuzz target's small
// map (Lindenweg in Bayreuth, written by the sample-data builder) with its
// city index of DEU: a street and number inside a city, postcodes, and
// every seed text answered with 0.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "mapdata/store/GMapDataManager.h"
#include "search/hybrid/HybridAddrSearch.h"
#include "search/hybrid/HybridSearchFixture.h"
#include "search/onebox/OneBoxSearch.h"
#include "seeds/OneBoxFuzzInput.h"
#include "seeds/TileSearchFuzzInput.h"
#include "support/TempDir.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// The fixture writes the fuzz target's map container into a temporary directory, opens it through
// the data manager in offline mode and then builds the city index in the cache directory from the
// bounds of the opened dataset. The tests run address searches over that manager, passing the
// middle of the map as the position to search near. Process-wide state is reset before the map is
// opened and again after the manager has shut down, so one test leaves nothing for the next.
class OneBoxSmallMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_process_state();
    const zgeo_seeds::TileSearchMap& m = zgeo_seeds::tile_search_map();
    const std::vector<uint8_t> own =
        zgeo_seeds::tile_search_input(m.companions.bodies.at(m.index_key), m.companions.bodies.at(m.numbers_key));
    dir.write("map.cdt", zgeo_seeds::tile_search_container(own.data(), own.size()));
    std::filesystem::create_directories(dir.path("cache"));
    auto* file = new GFile;
    ASSERT_EQ(file->open(dir.u16("map.cdt").c_str(), GFile::kOpenReadOnly), 0u);
    ASSERT_EQ(manager.init(file, TempDir::widen(dir.path("cache")).c_str(), 0), 0u);
    manager.set_online(false);
    // The box is known only once init has read the dataset, so the city index cannot be written
    // earlier.
    const GGeoRect box = manager.dataset_bounds(0);
    zgeo_seeds::write_one_box_city_index(dir.path("cache"), box);
    centre = {box.x + box.width / 2, box.y + box.height / 2};
  }
  void TearDown() override {
    manager.shutdown();
    reset_process_state();
  }

  // Declared before the manager, so it is destroyed after it and the directory outlives its user.
  TempDir dir;
  GMapDataManager manager;
  PackedGeoCoordinate centre{0, 0};
};

// Position in the list does not matter, but text and number must match exactly. A null street is
// skipped before it reaches u8.
bool holds(const AddrResultList& list, const char* street, int32_t number) {
  for (const AddrResult& a : list)
    if (a.street && u8(a.street) == street && a.house_number == number) return true;
  return false;
}

TEST_F(OneBoxSmallMapTest, AStreetAndNumberInsideACity) {
  HybridAddrSearch hybrid(manager);
  AddrQuery q = query(u"DEU", u"Bayreuth", u"Lindenweg", 5);
  AddrResultList* out = nullptr;
  uint32_t status = 0;
  ASSERT_EQ(hybrid.search(q, out, &status), 0u);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(holds(*out, "Lindenweg", 5));
  EXPECT_EQ(status, 0u);
  OneBoxSearch one_box(manager);
  ASSERT_EQ(one_box.search_near(u"Lindenweg 5, Bayreuth, DEU", centre, out, 20), 0u);
  EXPECT_TRUE(holds(*out, "Lindenweg", 5));
  ASSERT_EQ(one_box.search_near(u"Lindenweg 12 Neustadt DEU", centre, out, 20), 0u);
  EXPECT_TRUE(holds(*out, "Lindenweg", 12));
}

TEST_F(OneBoxSmallMapTest, APostcodeGivesItsPlaces) {
  OneBoxSearch one_box(manager);
  AddrResultList* out = nullptr;
  ASSERT_EQ(one_box.search_near(u"95445 DEU", centre, out, 20), 0u);
  std::set<std::string> found;
  // A missing city becomes a visible entry, so it fails the comparison below instead of being
  // converted from null. The set also makes order and repeated cities irrelevant.
  for (const AddrResult& a : *out) found.insert(a.city ? u8(a.city) : "<null>");
  EXPECT_EQ(found, (std::set<std::string>{"Bayreuth (Oberfranken)", "Neustadt (Bayreuth)"}));
}

TEST_F(OneBoxSmallMapTest, EverySeedTextIsAnswered) {
  OneBoxSearch one_box(manager);
  for (const std::u16string& text : zgeo_seeds::one_box_seed_texts()) {
    SCOPED_TRACE(u8(text.c_str()));
    AddrResultList* out = nullptr;
    // An expectation rather than an assertion, so one failing text does not hide the results of
    // the later ones.
    EXPECT_EQ(one_box.search_near(text.c_str(), centre, out, 20), 0u);
    EXPECT_EQ(out, &one_box.results());
  }
}

}  // namespace
