/*
 * Checks the lookup of an element's text through the map data manager, from an id to the package
 * that lists it. The fixture writes packages for two level-10 QNodes, describes them in a header
 * and opens the manager on both before each test. The tests then ask for names from packages 13
 * and 29 and for texts from package 39. Each output string starts as "untouched", which shows
 * whether a lookup wrote to it.
 */
#include "mapdata/names/ElementTextLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/ElementTextWriter.h"
#include "mapdata/ManagerFixture.h"
#include "support/WideText.h"

namespace {

using zcore::ElementId;
using zcore::make_index_word;
using zcore::qnr_make;

constexpr uint32_t kShift = 5;
// The level-10 QNode holding the packages, one of its level-14 descendants,
// a level-10 QNode with package 13 only and one outside the dataset.
const uint32_t kAreaNode = qnr_make(170, 715, 10);
// Level 14 lies four levels below level 10, a factor of 16 per axis. The offsets 3 and 9 stay
// below 16, so 2723, 11449 shifted right by 4 gives 170, 715 again.
const uint32_t kDeepNode = qnr_make(170 * 16 + 3, 715 * 16 + 9, 14);
const uint32_t kCityOnlyNode = qnr_make(171, 715, 10);
const uint32_t kAbsentNode = qnr_make(300, 300, 10);

ElementId area(uint32_t package, uint32_t i, uint32_t qnr = kAreaNode) { return {make_index_word(package, i), qnr}; }

class ElementTextLookupTest : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    zcore::PackedGeoCoordinate c;
    zcore::qnr_center(kAreaNode, c);
    // Clears the five low bits that a shift of kShift drops. The steps of 64 and 96 to the other
    // corner are multiples of 32 for the same reason.
    c = {c.x & ~31u, c.y & ~31u};
    const zcore::PackedGeoCoordinate ne{c.x + 64, c.y + 96};
    zgeo_test::QNodeTree tree;
    tree.node(kAreaNode)
        .add(13, zgeo_fixtures::area_info_package({{0, false, "Bayreuth", area(13, 0), area(13, 0), {c, ne}},
                                                   {0, false, "Bindlach", area(13, 1), area(13, 1), {c, ne}}},
                                                  kAreaNode, kShift))
        .add(29, zgeo_fixtures::area_info_package({{0, false, "Altstadt", area(29, 0), area(29, 0), {c, ne}}},
                                                  kAreaNode, kShift))
        .add(39, zgeo_fixtures::element_text_package(
                     {{area(39, 0), "95444", c}, {area(39, 1, kDeepNode), "95463", std::nullopt}}, kShift));
    zcore::qnr_center(kCityOnlyNode, c);
    c = {c.x & ~31u, c.y & ~31u};
    tree.node(kCityOnlyNode)
        .add(13, zgeo_fixtures::area_info_package(
                     {{0, false, "Heinersreuth", area(13, 0, kCityOnlyNode), area(13, 0, kCityOnlyNode), {c, c}}},
                     kCityOnlyNode, kShift));
    // Packages 13, 29 and 39 are listed at level 10 with the shift their bodies are written with.
    // Package 21 is listed at level 14, the level of kDeepNode, and no node of the tree holds it.
    const zgeo_fixtures::Bytes header = zgeo_test::header_body(
        {{13, 10, kShift, 0}, {21, 14, 0, 0}, {29, 10, kShift, 0}, {39, 10, kShift, 0}});
    // A failure here keeps the test body from running, so the tests can rely on an open manager.
    ASSERT_EQ(init(manager, header, tree), 0u);
  }

  zcore::GMapDataManager manager;
};

// Status 0 alone does not mean that a text was found. An id with qnr 0 or a node without the
// package also gives 0 and leaves the string alone, while 1 means the package was there but did
// not list the id.
TEST_F(ElementTextLookupTest, AnswersPerIdAndPackage) {
  const struct {
    const char* what;
    uint32_t package;  // 39: the element-text form
    ElementId id;
    zcore::Status result;
    const char* text;  // "-": left untouched
  } cases[] = {
      {"city", 13, area(13, 1), 0, "Bindlach"},
      {"district", 29, area(29, 0), 0, "Altstadt"},
      {"postcode", 39, area(39, 0), 0, "95444"},
      {"postcode_of_a_deeper_qnode", 39, area(39, 1, kDeepNode), 0, "95463"},
      {"city_of_another_node", 13, area(13, 0, kCityOnlyNode), 0, "Heinersreuth"},
      {"city_not_listed", 13, area(13, 7), 1, "-"},
      {"postcode_not_listed", 39, area(39, 5), 1, "-"},
      {"qnr_0", 13, {make_index_word(13, 0), 0}, 0, "-"},
      {"qnr_0_text", 39, {make_index_word(39, 0), 0}, 0, "-"},
      {"no_district_package", 29, area(29, 0, kCityOnlyNode), 0, "-"},
      {"no_postcode_package", 39, area(39, 0, kCityOnlyNode), 0, "-"},
  };
  for (const auto& c : cases) {
    zcore::GString out(u"untouched");
    const zcore::Status s = c.package == 39 ? zcore::read_element_text(manager, c.id, out)
                                            : zcore::read_element_name(manager, c.id, out, c.package);
    EXPECT_EQ(s, c.result) << c.what;
    EXPECT_EQ(zgeo_test::u8(out.c_str()), std::string(c.text) == "-" ? "untouched" : c.text) << c.what;
  }
}

TEST_F(ElementTextLookupTest, AQNodeThatCannotBeHadAnswersTheManagersStatus) {
  zcore::GPackageRef ref;
  // The expected status is taken from the manager itself, so the test depends on no particular
  // code. It must not be 0, or it could not be told from the answer for a package that a present
  // node lacks.
  const zcore::Status missing = manager.get_package(kAbsentNode, 13, ref);
  ASSERT_NE(missing, 0u);
  zcore::GString out(u"untouched");
  EXPECT_EQ(zcore::read_element_name(manager, area(13, 0, kAbsentNode), out, 13), missing);
  EXPECT_EQ(zcore::read_element_text(manager, area(39, 0, kAbsentNode), out), missing);
  EXPECT_EQ(zgeo_test::u8(out.c_str()), "untouched");
}

}  // namespace
