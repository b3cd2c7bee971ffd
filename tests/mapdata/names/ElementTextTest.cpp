/*
 * Checks the two functions that find one element's text directly in the bytes of a package,
 * without a manager. The helpers write an area package with three names and a postcode package
 * with five texts, and the tests look up single ids in them. A missing id answers 1, a null
 * package or an id without an element answers kOk, and both leave the string as it was. The last
 * test shortens the packages byte by byte to tell damage from absence.
 */
#include "mapdata/names/ElementText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/AreaInfoWriter.h"
#include "fixtures/ElementTextWriter.h"
#include "fixtures/GuardedBytes.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::AreaInfoRecord;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::ElementTextRecord;
using zgeo_fixtures::GuardedBytes;
using zgeo_test::u8;

namespace {

const uint32_t kAreaQnr = qnr_make(40, 50, 8);
constexpr uint32_t kShift = 4;

ElementId area_id(uint32_t i) { return {make_index_word(13, i), kAreaQnr}; }
// The tile 160, 200 at level 10 lies inside kAreaQnr: two levels down is a factor of 4 per axis,
// from 40, 50.
ElementId postcode_id(uint32_t i) { return {make_index_word(39, 10 + i), qnr_make(160, 200, 10)}; }

Bytes area_package() {
  PackedGeoCoordinate centre;
  qnr_center(kAreaQnr, centre);
  std::vector<AreaInfoRecord> records;
  const char* names[] = {"Berlin", "M\xC3\xBCnchen", "K\xC3\xB6ln"};
  // The second id of each record is 100 above the first, so area_id(101) is in the package but
  // just in list B, where a name lookup must not find it.
  for (uint32_t i = 0; i < 3; ++i)
    records.push_back({1, false, names[i], area_id(i), area_id(100 + i),
                       {{centre.x + (i << 8), centre.y}, {centre.x, centre.y + (i << 8)}}});
  return zgeo_fixtures::area_info_package(records, kAreaQnr, kShift);
}

Bytes postcode_package() {
  std::vector<ElementTextRecord> records;
  // Records 0, 2 and 4 have a point, 1 and 3 have none, so records differ in length and the way to
  // a later one passes both forms. The shift left by kShift keeps the low four bits of the points
  // zero.
  for (uint32_t i = 0; i < 5; ++i) {
    ElementTextRecord r{postcode_id(i), std::to_string(10115 + i), std::nullopt};
    if (i % 2 == 0) r.point = PackedGeoCoordinate{(0x10000u + i) << kShift, (0x20000u - i) << kShift};
    records.push_back(r);
  }
  return zgeo_fixtures::element_text_package(records, kShift);
}

}  // namespace

TEST(ElementText, ReadElementName) {
  const GuardedBytes bytes(area_package());
  const struct {
    const char* name;
    const uint8_t* package;
    ElementId id;
    Status result;
    std::string text;
  } cases[] = {
      {"first", bytes.data(), area_id(0), kOk, "Berlin"},
      {"last, UTF-8", bytes.data(), area_id(2), kOk, "Köln"},
      {"absent", bytes.data(), area_id(7), 1, "untouched"},
      {"an id of list B is absent", bytes.data(), area_id(101), 1, "untouched"},
      {"no element", bytes.data(), ElementId{make_index_word(13, 0), 0}, kOk, "untouched"},
      {"no package", nullptr, area_id(0), kOk, "untouched"},
  };
  for (const auto& c : cases) {
    GString out("untouched");
    // The null package comes with the size of the real one, so the null pointer alone must decide
    // that case.
    EXPECT_EQ(read_element_name(c.package, bytes.size(), kAreaQnr, kShift, kEncodingUtf8, c.id, out), c.result)
        << c.name;
    EXPECT_EQ(u8(out.c_str()), c.text) << c.name;
  }
}

// A package with an empty list is valid: it answers 1 like any missing id, not kCorruptRecord.
TEST(ElementText, ReadElementText) {
  const GuardedBytes bytes(postcode_package());
  const Bytes empty = zgeo_fixtures::element_text_package({}, kShift);
  const struct {
    const char* name;
    const uint8_t* package;
    size_t size;
    ElementId id;
    Status result;
    std::string text;
  } cases[] = {
      {"first", bytes.data(), bytes.size(), postcode_id(0), kOk, "10115"},
      {"after records with and without points", bytes.data(), bytes.size(), postcode_id(4), kOk, "10119"},
      {"middle", bytes.data(), bytes.size(), postcode_id(3), kOk, "10118"},
      {"absent", bytes.data(), bytes.size(), postcode_id(9), 1, "untouched"},
      {"empty list", empty.data(), empty.size(), postcode_id(0), 1, "untouched"},
      {"no element", bytes.data(), bytes.size(), ElementId{}, kOk, "untouched"},
      {"no package", nullptr, 0, postcode_id(0), kOk, "untouched"},
  };
  for (const auto& c : cases) {
    GString out("untouched");
    EXPECT_EQ(read_element_text(c.package, c.size, kShift, kEncodingLatin1, c.id, out), c.result) << c.name;
    EXPECT_EQ(u8(out.c_str()), c.text) << c.name;
  }
}

TEST(ElementText, CutPackagesAreCorruptNotAbsent) {
  // A cut package answers kCorruptRecord, or the right text when the cut
  // lies only in the bits after that record.
  const struct {
    const char* name;
    Bytes package;
    // The wrapper gives both readers one signature, so that a single loop can cut either package.
    std::function<Status(const GuardedBytes&, GString&)> read;
    std::string text;
  } cases[] = {
      {"area name", area_package(),
       [](const GuardedBytes& b, GString& out) {
         return read_element_name(b.data(), b.size(), kAreaQnr, kShift, kEncodingUtf8, area_id(1), out);
       },
       "München"},
      {"element text", postcode_package(),
       [](const GuardedBytes& b, GString& out) {
         // This asks for the last of the five records, so nearly the whole package has to be read
         // before the text is reached.
         return read_element_text(b.data(), b.size(), kShift, kEncodingLatin1, postcode_id(4), out);
       },
       "10119"},
  };
  for (const auto& c : cases) {
    // The full size stands for "no cut was read yet".
    size_t first_found = c.package.size();
    // The uncut package is left out. At keep 0 an answer of kOk would fail as well, since the
    // string would have to hold the text.
    for (size_t keep = 0; keep < c.package.size(); ++keep) {
      const GuardedBytes bytes(c.package.data(), keep);
      GString out("untouched");
      const Status s = c.read(bytes, out);
      if (s == kOk) {
        first_found = std::min(first_found, keep);
        EXPECT_EQ(u8(out.c_str()), c.text) << c.name << " " << keep;
      } else {
        EXPECT_EQ(s, kCorruptRecord) << c.name << " " << keep;
        EXPECT_EQ(u8(out.c_str()), "untouched") << c.name;
        // Once a cut of some length is read, longer ones must be too. Had 40 bytes been enough, a
        // corrupt answer at 41 would fail here.
        EXPECT_LT(keep, first_found) << c.name << ": corrupt after a longer cut was read";
      }
    }
    // Guards against a reader that answers kOk from too little data: the text may not be found in
    // the first half of the package.
    EXPECT_GT(first_found, c.package.size() / 2) << c.name;
  }
}
