// The fuzz input of the tile street search: the map's own packages give
// back a map whose search finds its addresses; other bytes in their place
// leave a search that answers 0.
#include <gtest/gtest.h>

#include <string>

#include "search/tiles/TileAddrSearch.h"
#include "search/tiles/TileSearchSupport.h"
#include "seeds/TileSearchFuzzInput.h"
#include "support/TempDir.h"
#include "support/WideText.h"
#include "tools/DatasetReadBack.h"

namespace {

// Writes the container of an input and searches Lindenweg 5 in it.
zcore::Status search_input(const std::vector<uint8_t>& input, uint32_t& answers, std::string& street) {
  zgeo_test::TempDir dir;
  const zgeo_fixtures::Bytes container = zgeo_seeds::tile_search_container(input.data(), input.size());
  dir.write("map.cdt", container);
  zcore::Status status = 1;
  zgeo_test::with_dataset(dir.path("map.cdt"), [&](zcore::GMapDataManager& manager) {
    zcore::TileAddrSearch search;
    status = zgeo_test::search_whole_dataset(manager, search, u"Lindenweg", 5, 200);
    answers = search.answers().size();
    street = answers ? zgeo_test::u8(search.answers()[0].street) : "";
  });
  return status;
}

TEST(TileSearchFuzzInput, TheMapsOwnPackagesGiveItsAnswerAndOthersNone) {
  const zgeo_seeds::TileSearchMap& m = zgeo_seeds::tile_search_map();
  const zgeo_fixtures::Bytes& index = m.companions.bodies.at(m.index_key);
  const zgeo_fixtures::Bytes& numbers = m.companions.bodies.at(m.numbers_key);
  uint32_t answers = 0;
  std::string street;
  EXPECT_EQ(search_input(zgeo_seeds::tile_search_input(index, numbers), answers, street), 0u);
  EXPECT_EQ(answers, 1u);
  EXPECT_EQ(street, "Lindenweg");
  const std::vector<std::vector<uint8_t>> others = {
      {},
      zgeo_seeds::tile_search_input({0xFF, 0xFF, 0xFF, 0xFF}, numbers),
      zgeo_seeds::tile_search_input(index, {0x01, 0x02, 0x03}),
      zgeo_seeds::tile_search_input(zgeo_fixtures::Bytes(index.begin(), index.begin() + index.size() / 2), numbers),
  };
  for (const auto& input : others) {
    EXPECT_EQ(search_input(input, answers, street), 0u);
    EXPECT_EQ(answers, 0u);
  }
}

}  // namespace
